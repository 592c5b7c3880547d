/* Records that cross the boundary with the host, and the routines that
** deep-copy host-owned values into module-owned ones and release them.
**
** The layouts are shared with the host: fields in the order the host expects,
** each with its own width (ids, offsets, counts and codes 32-bit; strings and
** item blocks pointers).  The only pointer-wide words are the four payload
** words of a TypedValue.  On the 32-bit Windows target the sizes and offsets
** are exactly the host's; value_records_layout.cpp checks them at compile time.
**
** Ownership: a module-owned value owns everything reachable from it.  All of
** it comes from rawAllocate/rawAllocateZeroed (the module's one allocator,
** support/memory.h) and goes back through rawRelease or release;
** none of these ever stops the module.  Host-owned values are only read.
*/
#ifndef TESSIVAR_HOST_VALUE_RECORDS_H
#define TESSIVAR_HOST_VALUE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

struct TextLocation {
    int32_t objectId;   /* the object that holds the text */
    int32_t offset;     /* character position within that object's text */
};

struct TextRange {
    TextLocation begin;
    TextLocation end;   /* begin == end: an insertion point */
};

/* A place among the children of parent, just before child; child 0 is the
** place after the last child.  The module always sets offset to 0. */
struct ElementLocation {
    int32_t parent;
    int32_t child;
    int32_t offset;
};

struct ElementRange {
    ElementLocation begin;
    ElementLocation end;
};

struct StringList {
    int32_t len;
    char**  val;
};

/* The value of a text item: for data type 1 the address of its string,
** otherwise a 32-bit value that is copied unchanged. */
union TextItemValue {
    char*   string;
    int32_t number;
};

struct TextItem {
    int32_t       offset;
    int32_t       dataType;   /* 1: string item */
    TextItemValue value;
};

struct TextItemList {
    int32_t   len;
    TextItem* val;
};

/* A type code and four payload words.  Lists take words 0 (count) and
** 1 (items address); strings take word 0 (and word 1 for type 20). */
struct TypedValue {
    int32_t  type;
    intptr_t payload[4];
};

struct ValueStringEntry {       /* items of type 8 */
    int32_t first;
    int32_t second;
    char*   string;
    int32_t third;
};

struct CompoundEntry {          /* items of type 17 */
    char*      first;
    int32_t    values[3];
    StringList list1;
    StringList list2;
    char*      second;
    char*      third;
};

struct StringSetEntry {         /* items of type 18 */
    char*      string;
    StringList list;
    uint8_t    first;
    uint8_t    second;
};

struct PropertyValue {
    int32_t    code;   /* which parameter the entry sets */
    char*      name;   /* null in the module's own lists */
    TypedValue value;
};

struct PropertyValueList {
    int32_t        len;
    PropertyValue* val;
};

/* The one allocator's routines for the copies: null on failure, never a
** stop. */
void* rawAllocate(size_t size);
void* rawAllocateZeroed(size_t count, size_t size);
void  rawRelease(void* block);

char*             copyValueString(const char* s);
void              releaseAndClear(void* variableAddress);
TypedValue        copyTypedValue(const TypedValue* value);
void              freeTypedValue(TypedValue* value);
StringList        copyStringList(const StringList* list);
void              freeStringList(StringList* list);
PropertyValue     copyPropertyValue(const PropertyValue* value);
void              freePropertyValue(PropertyValue* value);
PropertyValueList newPropertyValueList(int32_t count);
PropertyValueList copyPropertyValueList(const PropertyValueList* list);
void              freePropertyValueList(PropertyValueList* list);
TextItemList      newTextItemList(int32_t count);
TextItem          copyTextItem(const TextItem* item);
TextItemList      copyTextItemList(const TextItemList* list);
/* Releases a copy made by copyTextItemList: each string item's value, then
** the items block.  Empties the list; null does nothing. */
void              freeTextItemList(TextItemList* list);

#endif
