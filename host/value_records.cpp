/* Deep copies of the values the host hands over, and their release.
**
** Nothing here ever stops the module: when memory runs out a string copy is
** null, a list copy keeps its count with a null items address (read as
** empty), and a new parameter or text-item list is empty.  Every free routine
** accepts such partial copies and leaves the record empty, so it may run
** twice.  No routine reads items through a null items address, whatever the
** count says.
*/
#include "host/value_records.h"

#include <stdlib.h>
#include <string.h>

#include "support/memory.h"

/* ------------------------------------------------------------------------
** The heap: the module's one allocator (support/memory.h), whose fault hook
** counts these copies apart from the module's own blocks.
*/

void* rawAllocate(size_t size)
{
    return allocateCopy(size);
}

void* rawAllocateZeroed(size_t count, size_t size)
{
    return allocateCopyZeroed(count, size);
}

void rawRelease(void* block)
{
    release(block);
}

/* The items block of a copied list: count zero-filled items, a minimal block
** for count 0, null when memory is exhausted or the count is negative. */
static void* allocateItems(int32_t count, size_t itemSize)
{
    if (count < 0) return NULL;
    return rawAllocateZeroed((size_t)count, itemSize);
}

/* ------------------------------------------------------------------------
** Strings and string lists.
*/

/* A new copy of s; null copies as a new empty string.  Null only when memory
** is exhausted. */
char* copyValueString(const char* s)
{
    size_t length = s ? strlen(s) : 0;
    char* copy = (char*)rawAllocate(length + 1);
    if (copy == NULL) return NULL;
    if (length) memcpy(copy, s, length);
    copy[length] = '\0';
    return copy;
}

/* Frees the string or block the variable holds and sets it to null.  A null
** address, or a variable that holds null, is fine. */
void releaseAndClear(void* variableAddress)
{
    void** variable = (void**)variableAddress;
    if (variable == NULL) return;
    rawRelease(*variable);
    *variable = NULL;
}

/* The copy keeps the count.  A null array gives that many null strings; an
** exhausted heap gives the count with a null array.  A null list copies as
** the empty list. */
StringList copyStringList(const StringList* list)
{
    StringList copy = {0, NULL};
    if (list == NULL) {
        copy.val = (char**)allocateItems(0, sizeof(char*));
        return copy;
    }
    copy.len = list->len;
    copy.val = (char**)allocateItems(list->len, sizeof(char*));
    if (copy.val != NULL && list->val != NULL) {
        for (int32_t i = 0; i < list->len; i++) copy.val[i] = copyValueString(list->val[i]);
    }
    return copy;
}

/* Releases every string and the array; len 0, val null.  Null does nothing. */
void freeStringList(StringList* list)
{
    if (list == NULL) return;
    if (list->val != NULL) {
        for (int32_t i = 0; i < list->len; i++) releaseAndClear(&list->val[i]);
    }
    releaseAndClear(&list->val);
    list->len = 0;
}

/* ------------------------------------------------------------------------
** The record items of the typed-value lists (types 8, 17 and 18).
*/

static void copyValueStringEntry(void* to, const void* from)
{
    const ValueStringEntry* source = (const ValueStringEntry*)from;
    ValueStringEntry* copy = (ValueStringEntry*)to;
    copy->first = source->first;
    copy->second = source->second;
    copy->string = copyValueString(source->string);
    copy->third = source->third;
}

static void freeValueStringEntry(void* item)
{
    releaseAndClear(&((ValueStringEntry*)item)->string);
}

static void copyCompoundEntry(void* to, const void* from)
{
    const CompoundEntry* source = (const CompoundEntry*)from;
    CompoundEntry* copy = (CompoundEntry*)to;
    copy->first = copyValueString(source->first);
    memcpy(copy->values, source->values, sizeof copy->values);
    copy->list1 = copyStringList(&source->list1);
    copy->list2 = copyStringList(&source->list2);
    copy->second = copyValueString(source->second);
    copy->third = copyValueString(source->third);
}

static void freeCompoundEntry(void* item)
{
    CompoundEntry* entry = (CompoundEntry*)item;
    releaseAndClear(&entry->first);
    freeStringList(&entry->list1);
    freeStringList(&entry->list2);
    releaseAndClear(&entry->second);
    releaseAndClear(&entry->third);
}

static void copyStringSetEntry(void* to, const void* from)
{
    const StringSetEntry* source = (const StringSetEntry*)from;
    StringSetEntry* copy = (StringSetEntry*)to;
    copy->string = copyValueString(source->string);
    copy->list = copyStringList(&source->list);
    copy->first = source->first;
    copy->second = source->second;
}

static void freeStringSetEntry(void* item)
{
    StringSetEntry* entry = (StringSetEntry*)item;
    releaseAndClear(&entry->string);
    freeStringList(&entry->list);
}

/* ------------------------------------------------------------------------
** Typed values.
*/

enum PayloadKind {
    PAYLOAD_UNKNOWN,      /* nothing the module knows: neither copied nor released */
    PAYLOAD_WORD,         /* word 0 */
    PAYLOAD_TWO_WORDS,    /* words 0-1 */
    PAYLOAD_FOUR_WORDS,   /* words 0-3 */
    PAYLOAD_STRING,       /* word 0: a string */
    PAYLOAD_TWO_STRINGS,  /* words 0 and 1: a string each */
    PAYLOAD_PLAIN_LIST,   /* words 0-1: a list of plain items */
    PAYLOAD_STRING_LIST,  /* words 0-1: a StringList */
    PAYLOAD_RECORD_LIST   /* words 0-1: a list of records with deep parts */
};

/* What the payload of each type code holds.  Columns: payload kind; item
** size for the lists; for record lists, how an item is copied and freed. */
struct PayloadShape {
    PayloadKind kind;
    size_t      itemSize;
    void        (*copyItem)(void* to, const void* from);
    void        (*freeItem)(void* item);
};

static const PayloadShape payloadShapes[] = {
    /*  0 */ {PAYLOAD_UNKNOWN, 0, NULL, NULL},
    /*  1 */ {PAYLOAD_WORD, 0, NULL, NULL},
    /*  2 */ {PAYLOAD_WORD, 0, NULL, NULL},
    /*  3 */ {PAYLOAD_STRING, 0, NULL, NULL},
    /*  4 */ {PAYLOAD_WORD, 0, NULL, NULL},
    /*  5 */ {PAYLOAD_PLAIN_LIST, 4, NULL, NULL},            /* 32-bit integers */
    /*  6 */ {PAYLOAD_STRING_LIST, sizeof(char*), NULL, NULL},
    /*  7 */ {PAYLOAD_PLAIN_LIST, 8, NULL, NULL},            /* pairs of 32-bit integers */
    /*  8 */ {PAYLOAD_RECORD_LIST, sizeof(ValueStringEntry), copyValueStringEntry,
              freeValueStringEntry},
    /*  9 */ {PAYLOAD_TWO_WORDS, 0, NULL, NULL},
    /* 10 */ {PAYLOAD_FOUR_WORDS, 0, NULL, NULL},
    /* 11 */ {PAYLOAD_UNKNOWN, 0, NULL, NULL},
    /* 12 */ {PAYLOAD_PLAIN_LIST, 8, NULL, NULL},            /* pairs of 32-bit integers */
    /* 13 */ {PAYLOAD_PLAIN_LIST, 4, NULL, NULL},            /* 32-bit integers */
    /* 14 */ {PAYLOAD_PLAIN_LIST, 1, NULL, NULL},            /* bytes */
    /* 15 */ {PAYLOAD_PLAIN_LIST, 4, NULL, NULL},            /* 32-bit integers */
    /* 16 */ {PAYLOAD_UNKNOWN, 0, NULL, NULL},
    /* 17 */ {PAYLOAD_RECORD_LIST, sizeof(CompoundEntry), copyCompoundEntry, freeCompoundEntry},
    /* 18 */ {PAYLOAD_RECORD_LIST, sizeof(StringSetEntry), copyStringSetEntry,
              freeStringSetEntry},
    /* 19 */ {PAYLOAD_UNKNOWN, 0, NULL, NULL},
    /* 20 */ {PAYLOAD_TWO_STRINGS, 0, NULL, NULL},
};

static const PayloadShape unknownPayload = {PAYLOAD_UNKNOWN, 0, NULL, NULL};

static const PayloadShape* payloadShape(int32_t type)
{
    int32_t known = (int32_t)(sizeof payloadShapes / sizeof payloadShapes[0]);
    if (type < 0 || type >= known) return &unknownPayload;
    return &payloadShapes[type];
}

/* A list in the payload: word 0 is the count (a 32-bit value), word 1 the
** address of the items. */
static int32_t listCount(const TypedValue* value)
{
    return (int32_t)value->payload[0];
}

static char* listItems(const TypedValue* value)
{
    return (char*)value->payload[1];
}

static void setList(TypedValue* value, int32_t count, void* items)
{
    value->payload[0] = count;
    value->payload[1] = (intptr_t)items;
}

/* A copy of the source's list: same count, zero-filled items block, each
** item copied when both blocks are there. */
static void copyListPayload(const PayloadShape* shape, const TypedValue* from, TypedValue* to)
{
    int32_t count = listCount(from);
    const char* source = listItems(from);
    if (shape->kind == PAYLOAD_STRING_LIST) {
        StringList list = {count, (char**)source};
        StringList copy = copyStringList(&list);
        setList(to, copy.len, copy.val);
        return;
    }
    char* items = (char*)allocateItems(count, shape->itemSize);
    if (items != NULL && source != NULL) {
        if (shape->kind == PAYLOAD_PLAIN_LIST) {
            memcpy(items, source, (size_t)count * shape->itemSize);
        } else {
            for (int32_t i = 0; i < count; i++) {
                size_t at = (size_t)i * shape->itemSize;
                shape->copyItem(items + at, source + at);
            }
        }
    }
    setList(to, count, items);
}

/* A new value with the source's type code and its deep parts duplicated.
** Payload words the type does not use are left zero; so is the whole payload
** of a type the module does not know.  A null source gives an all-zero value. */
TypedValue copyTypedValue(const TypedValue* value)
{
    TypedValue copy = {};
    if (value == NULL) return copy;
    const PayloadShape* shape = payloadShape(value->type);
    copy.type = value->type;
    switch (shape->kind) {
    case PAYLOAD_UNKNOWN:
        break;
    case PAYLOAD_WORD:
        copy.payload[0] = value->payload[0];
        break;
    case PAYLOAD_TWO_WORDS:
        copy.payload[0] = value->payload[0];
        copy.payload[1] = value->payload[1];
        break;
    case PAYLOAD_FOUR_WORDS:
        memcpy(copy.payload, value->payload, sizeof copy.payload);
        break;
    case PAYLOAD_STRING:
        copy.payload[0] = (intptr_t)copyValueString((const char*)value->payload[0]);
        break;
    case PAYLOAD_TWO_STRINGS:
        copy.payload[0] = (intptr_t)copyValueString((const char*)value->payload[0]);
        copy.payload[1] = (intptr_t)copyValueString((const char*)value->payload[1]);
        break;
    case PAYLOAD_PLAIN_LIST:
    case PAYLOAD_STRING_LIST:
    case PAYLOAD_RECORD_LIST:
        copyListPayload(shape, value, &copy);
        break;
    }
    return copy;
}

/* Releases the deep parts and empties the words that held them; the type code
** stays.  Types without deep parts are left alone.  Null does nothing. */
void freeTypedValue(TypedValue* value)
{
    if (value == NULL) return;
    const PayloadShape* shape = payloadShape(value->type);
    switch (shape->kind) {
    case PAYLOAD_UNKNOWN:
    case PAYLOAD_WORD:
    case PAYLOAD_TWO_WORDS:
    case PAYLOAD_FOUR_WORDS:
        break;
    case PAYLOAD_STRING:
        rawRelease((void*)value->payload[0]);
        value->payload[0] = 0;
        break;
    case PAYLOAD_TWO_STRINGS:
        rawRelease((void*)value->payload[0]);
        rawRelease((void*)value->payload[1]);
        value->payload[0] = 0;
        value->payload[1] = 0;
        break;
    case PAYLOAD_PLAIN_LIST:
        rawRelease(listItems(value));
        setList(value, 0, NULL);
        break;
    case PAYLOAD_STRING_LIST: {
        StringList list = {listCount(value), (char**)listItems(value)};
        freeStringList(&list);
        setList(value, 0, NULL);
        break;
    }
    case PAYLOAD_RECORD_LIST: {
        char* items = listItems(value);
        if (items != NULL) {
            for (int32_t i = 0; i < listCount(value); i++)
                shape->freeItem(items + (size_t)i * shape->itemSize);
        }
        rawRelease(items);
        setList(value, 0, NULL);
        break;
    }
    }
}

/* ------------------------------------------------------------------------
** Property values and parameter lists.
*/

/* A null source gives {code 0, name null, type 1 with word 0 = 0}.  A null
** name stays null; any other is duplicated. */
PropertyValue copyPropertyValue(const PropertyValue* value)
{
    PropertyValue copy = {};
    if (value == NULL) {
        copy.value.type = 1;
        return copy;
    }
    copy.code = value->code;
    copy.name = value->name ? copyValueString(value->name) : NULL;
    copy.value = copyTypedValue(&value->value);
    return copy;
}

/* Releases the name and the value's deep parts.  Null does nothing. */
void freePropertyValue(PropertyValue* value)
{
    if (value == NULL) return;
    releaseAndClear(&value->name);
    freeTypedValue(&value->value);
}

/* count zero-filled entries (code 0, name null, type 0); the empty list with
** a null items address when memory is exhausted or count is negative. */
PropertyValueList newPropertyValueList(int32_t count)
{
    PropertyValueList list = {0, NULL};
    list.val = (PropertyValue*)allocateItems(count, sizeof(PropertyValue));
    if (list.val != NULL) list.len = count;
    return list;
}

/* A null source or a null items address copies as count 0. */
PropertyValueList copyPropertyValueList(const PropertyValueList* list)
{
    int32_t count = (list != NULL && list->val != NULL) ? list->len : 0;
    PropertyValueList copy = newPropertyValueList(count);
    for (int32_t i = 0; i < copy.len; i++) copy.val[i] = copyPropertyValue(&list->val[i]);
    return copy;
}

/* Frees every entry and the items block; count 0, items null.  Null does
** nothing; running it twice does nothing the second time. */
void freePropertyValueList(PropertyValueList* list)
{
    if (list == NULL) return;
    if (list->val != NULL) {
        for (int32_t i = 0; i < list->len; i++) freePropertyValue(&list->val[i]);
    }
    releaseAndClear(&list->val);
    list->len = 0;
}

/* ------------------------------------------------------------------------
** Text items.
*/

/* Room for at least one item, also for count 0; the empty list with a null
** items address when memory is exhausted or count is negative. */
TextItemList newTextItemList(int32_t count)
{
    TextItemList list = {0, NULL};
    list.val = (TextItem*)allocateItems(count == 0 ? 1 : count, sizeof(TextItem));
    if (list.val != NULL) list.len = count;
    return list;
}

/* A null source gives {offset 0, data type 1, value null}.  A string item
** (data type 1) gets its own copy of the string; any other value is copied
** as it is. */
TextItem copyTextItem(const TextItem* item)
{
    TextItem copy = {};
    if (item == NULL) {
        copy.dataType = 1;
        copy.value.string = NULL;
        return copy;
    }
    copy = *item;
    if (copy.dataType == 1) copy.value.string = copyValueString(item->value.string);
    return copy;
}

/* A null source or a null items address copies as count 0. */
TextItemList copyTextItemList(const TextItemList* list)
{
    int32_t count = (list != NULL && list->val != NULL) ? list->len : 0;
    TextItemList copy = newTextItemList(count);
    for (int32_t i = 0; i < copy.len; i++) copy.val[i] = copyTextItem(&list->val[i]);
    return copy;
}

/* Releases each string item's string, then the items block; count 0, items
** null.  Null does nothing. */
void freeTextItemList(TextItemList* list)
{
    if (list == NULL) return;
    if (list->val != NULL) {
        for (int32_t i = 0; i < list->len; i++) {
            if (list->val[i].dataType == 1) releaseAndClear(&list->val[i].value.string);
        }
    }
    releaseAndClear(&list->val);
    list->len = 0;
}
