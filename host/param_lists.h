/* The default open and save parameter lists handed to the host. */
#ifndef TESSIVAR_HOST_PARAM_LISTS_H
#define TESSIVAR_HOST_PARAM_LISTS_H

#include <stdint.h>

#include "host/value_records.h"

PropertyValueList makeDefaultOpenParams(void);   /* 37 entries; caller frees */
PropertyValueList makeDefaultSaveParams(void);   /* 15 entries; caller frees */
/* Position (from 0) of the first entry with that code, or -4. */
int               findProperty(const PropertyValueList* list, int32_t code);

#endif
