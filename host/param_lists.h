/* The default open and save parameter lists handed to the host. */
#ifndef TESSIVAR_HOST_PARAM_LISTS_H
#define TESSIVAR_HOST_PARAM_LISTS_H

#include <stdint.h>

#include "host/value_records.h"

/* One row of a default parameter table. */
struct ParamTableRow {
    int32_t code;    /* the host's open or save parameter */
    int32_t type;    /* 1 integer; 3 string, 20 two strings (both left null) */
    int32_t value;   /* payload word 0 of a type-1 value */
};

PropertyValueList makeDefaultOpenParams(void);   /* 37 entries; caller frees */
PropertyValueList makeDefaultSaveParams(void);   /* 15 entries; caller frees */
/* A list of count entries filled from the table's rows.  Memory exhausted:
** the empty list.  A table that does not hold exactly count rows prints its
** message on the host console and stops the module. */
PropertyValueList makeParamList(const ParamTableRow* table, int rows, int32_t count);
/* Position (from 0) of the first entry with that code, or -4. */
int               findProperty(const PropertyValueList* list, int32_t code);

#endif
