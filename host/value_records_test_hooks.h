/* The copies' fault hook, for the tests of the deep copies: part of the
** module's one fault hook, declared with the one allocator. */
#ifndef TESSIVAR_HOST_VALUE_RECORDS_TEST_HOOKS_H
#define TESSIVAR_HOST_VALUE_RECORDS_TEST_HOOKS_H

#include "support/memory.h"

#endif
