/* The count of entries of a fixed table. */
#ifndef TESSIVAR_SUPPORT_TABLES_H
#define TESSIVAR_SUPPORT_TABLES_H

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

#endif
