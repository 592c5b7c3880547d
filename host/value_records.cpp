/* Temporary: the few value-record routines the parameter lists need, until
** the full set of boundary records lands. */
#include "host/value_records.h"

#include <stdlib.h>

void* rawAllocateZeroed(size_t count, size_t size)
{
    return calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
}

void rawRelease(void* block)
{
    free(block);
}

PropertyValueList newPropertyValueList(int32_t count)
{
    PropertyValueList list = {0, nullptr};
    if (count <= 0) return list;
    list.val = (PropertyValue*)rawAllocateZeroed((size_t)count, sizeof(PropertyValue));
    if (list.val != nullptr) list.len = count;
    return list;
}

/* The module's own lists hold no strings: only the items block goes. */
void freePropertyValueList(PropertyValueList* list)
{
    if (list == nullptr) return;
    rawRelease(list->val);
    list->val = nullptr;
    list->len = 0;
}
