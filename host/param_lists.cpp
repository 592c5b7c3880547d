/* The default open and save parameter lists that go with openDocument and
** saveDocument.  What each parameter means is the host's; these are the codes
** and values the module sends.  Nothing is kept: each call makes a new list,
** which the caller releases with freePropertyValueList. */
#include "host/param_lists.h"

#include "support/format.h"
#include "support/memory.h"

enum { openParamCount = 37, saveParamCount = 15 };

enum { missingProperty = -4 };   /* findProperty: no entry with that code */

/* Default open list, in the order the host receives it (not the order of the
** codes; every code from 1 to 37 occurs once).
**   code  type  value */
static const ParamTableRow defaultOpenTable[] = {
    {1, 1, 0},  {5, 1, 1},  {7, 1, 0},  {8, 1, 0},   {33, 1, 0}, {9, 1, 0},
    {10, 1, 0}, {11, 1, 0}, {13, 1, 0}, {2, 1, 0},   {14, 1, 0}, {15, 1, 0},
    {16, 1, 12}, {17, 1, 5}, {18, 1, 0}, {19, 1, 0}, {20, 1, 0}, {21, 1, 5},
    {22, 1, 0}, {23, 1, 0}, {28, 1, 0}, {24, 1, 0},  {25, 1, 0}, {32, 1, 0},
    {26, 1, 1}, {27, 1, 0}, {29, 1, 0}, {6, 1, 0},   {30, 1, 0}, {4, 1, 0},
    {3, 1, 0},  {12, 1, 0},
    {31, 3, 0},               /* a string, null */
    {36, 1, 12}, {35, 1, 12},
    {34, 3, 0},               /* a string, null */
    {37, 1, 0},
};

/* Default save list; every code from 1 to 15 occurs once.
**   code  type  value */
static const ParamTableRow defaultSaveTable[] = {
    {1, 1, 0},  {4, 1, 1},  {5, 1, 2},   {6, 1, 2},  {7, 1, 0},
    {8, 1, 0},  {10, 1, 0}, {9, 1, 0},   {11, 1, 1},
    {13, 1, 0666},            /* 438 */
    {2, 1, 0},  {12, 1, 0}, {3, 1, 0},   {14, 1, 0},
    {15, 20, 0},              /* two strings, both null */
};

PropertyValueList makeParamList(const ParamTableRow* table, int rows, int32_t count)
{
    PropertyValueList list = newPropertyValueList(count);
    if (list.len == 0) return list;
    for (int32_t i = 0; i < list.len; i++) list.val[i].value.type = 1;
    for (int32_t i = 0; i < list.len && i < rows; i++) {
        list.val[i].code = table[i].code;
        list.val[i].value.type = table[i].type;
        if (table[i].type == 1) list.val[i].value.payload[0] = table[i].value;
    }
    /* Guards the table itself: it fails only if the count and the table
    ** disagree. */
    if (list.len != rows) {
        printFormatted(nullptr, "Error: Default params list has an incorrect number of items.\n");
        fatalStop();
    }
    return list;
}

PropertyValueList makeDefaultOpenParams(void)
{
    return makeParamList(defaultOpenTable, (int)(sizeof defaultOpenTable / sizeof defaultOpenTable[0]),
                         openParamCount);
}

PropertyValueList makeDefaultSaveParams(void)
{
    return makeParamList(defaultSaveTable, (int)(sizeof defaultSaveTable / sizeof defaultSaveTable[0]),
                         saveParamCount);
}

/* A null list, null items or no entries give -4; so does a negative count,
** which no list the module makes or receives has. */
int findProperty(const PropertyValueList* list, int32_t code)
{
    if (list == nullptr || list->val == nullptr || list->len <= 0) return missingProperty;
    for (int32_t i = 0; i < list->len; i++)
        if (list->val[i].code == code) return i;
    return missingProperty;
}
