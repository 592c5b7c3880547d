/* Quick New.  Not built yet: the command does nothing. */
#include "app/quick_new.h"

void quickNew(void) {}
