/* Elements of any document the module works on. */
#include "app/elements.h"

#include "host/host_codes.h"
#include "host/host_requests.h"
#include "support/memory.h"
#include "support/strings.h"

char* readExpressionName(int32_t docId, int32_t element, int* exhausted)
{
    int32_t nameElement = getId(docId, element, PROP_FIRST_CHILD);
    /* Whether the host gave the items is told by this request alone. */
    HostErrorMark mark = hostErrorMark();
    TextItemList items = getText(docId, nameElement, TEXT_ITEMS_STRINGS);
    int answered = !hostFailedSince(mark);
    char* name = nullptr;
    /* A copy of the host's items always has a block, and a copied string
    ** item always a string (a null one copies as empty): a null in their
    ** place is memory that ran out.  The host is asked for string items
    ** only; an item of another kind carries no string to read. */
    if (answered && items.val == nullptr) {
        *exhausted = 1;
    } else if (items.val != nullptr && items.len > 0 && items.val[0].dataType == TEXT_ITEM_STRING) {
        if (items.val[0].value.string != nullptr) name = stringDuplicate(items.val[0].value.string);
        if (name == nullptr) *exhausted = 1;
    }
    freeTextItemList(&items);
    return name;
}

char* expressionName(int32_t docId, int32_t element)
{
    int exhausted = 0;
    return readExpressionName(docId, element, &exhausted);
}

ElementRange wholeElement(int32_t docId, int32_t element)
{
    int32_t parent = getId(docId, element, PROP_PARENT);
    int32_t next = getId(docId, element, PROP_NEXT_SIBLING);
    return ElementRange{{parent, element, 0}, {parent, next, 0}};
}

void selectElement(int32_t docId, int32_t element)
{
    ElementRange range = wholeElement(docId, element);
    setElementRange(0, docId, PROP_ELEMENT_SELECTION, &range);
}

void selectEndOf(int32_t docId, int32_t element)
{
    ElementRange end = {{element, 0, 0}, {element, 0, 0}};
    setElementRange(0, docId, PROP_ELEMENT_SELECTION, &end);
}

/* The host's offsets: one past the largest wraps round (and the host
** refuses it) rather than overflow. */
static int32_t nextOffset(int32_t offset)
{
    return (int32_t)((uint32_t)offset + 1u);
}

TextLocation insideElement(int32_t docId, int32_t element)
{
    TextRange range = getTextRange(docId, element, PROP_ELEMENT_TEXT_RANGE);
    return TextLocation{range.begin.objectId, nextOffset(range.begin.offset)};
}

TextRange elementText(int32_t docId, int32_t element)
{
    /* The element's range begins one position before its first character. */
    TextRange range = getTextRange(docId, element, PROP_ELEMENT_TEXT_RANGE);
    range.begin.offset = nextOffset(range.begin.offset);
    return range;
}
