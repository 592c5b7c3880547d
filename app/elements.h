/* Elements of any document the module works on (the library, the edit
** window, the user's): reading an expression's name, and the selections
** that copies, clears and typed names start from. */
#ifndef TESSIVAR_APP_ELEMENTS_H
#define TESSIVAR_APP_ELEMENTS_H

#include <stdint.h>

#include "host/value_records.h"

/* The name of an expression element (its first child's text), a copy the
** caller frees; null when the name element has no text.  The reading form
** also tells a name that is there but could not be copied for lack of
** memory: *exhausted becomes 1 (and is otherwise left as it was). */
char*   expressionName(int32_t docId, int32_t element);
char*   readExpressionName(int32_t docId, int32_t element, int* exhausted);
/* The range that holds the element whole, from its place in its parent to
** its next sibling's. */
ElementRange wholeElement(int32_t docId, int32_t element);
/* Makes the element, whole, the document's element selection. */
void    selectElement(int32_t docId, int32_t element);
/* Makes the end of the element (after its last child) the document's
** element selection. */
void    selectEndOf(int32_t docId, int32_t element);
/* The place just inside an element's text: where a typed name goes. */
TextLocation insideElement(int32_t docId, int32_t element);
/* The element's text without the place before its first character: what
** an insert copies of an expression's body. */
TextRange elementText(int32_t docId, int32_t element);

#endif
