/* Compile-time checks that the boundary records have exactly the host's
** sizes and field offsets on the 32-bit Windows target.  Natively the same
** records take the natural layout of their fields and nothing is checked. */
#include <stddef.h>

#include "host/host_requests.h"
#include "host/host_requests.h"
#include "host/value_records.h"

#if defined(_WIN32) && !defined(_WIN64)

#define CHECK_SIZE(record, bytes) \
    static_assert(sizeof(record) == (bytes), #record " is " #bytes " bytes on the host")
#define CHECK_OFFSET(record, field, at) \
    static_assert(offsetof(record, field) == (at), #record "." #field " is at " #at)

/* The request record: twenty words. */
CHECK_SIZE(HostRequest, 80);
CHECK_OFFSET(HostRequest, clientId, 0);
CHECK_OFFSET(HostRequest, opcode, 4);
CHECK_OFFSET(HostRequest, reply, 8);
CHECK_OFFSET(HostRequest, args, 12);
CHECK_OFFSET(HostRequest, args[15], 72);
CHECK_OFFSET(HostRequest, hostError, 76);

/* The start-up record: four words. */
CHECK_SIZE(StartupRecord, 16);
CHECK_OFFSET(StartupRecord, callback, 0);
CHECK_OFFSET(StartupRecord, clientId, 4);
CHECK_OFFSET(StartupRecord, reserved1, 8);
CHECK_OFFSET(StartupRecord, reserved2, 12);

/* Positions and ranges. */
CHECK_SIZE(TextLocation, 8);
CHECK_OFFSET(TextLocation, objectId, 0);
CHECK_OFFSET(TextLocation, offset, 4);
CHECK_SIZE(TextRange, 16);
CHECK_OFFSET(TextRange, begin.objectId, 0);
CHECK_OFFSET(TextRange, begin.offset, 4);
CHECK_OFFSET(TextRange, end.objectId, 8);
CHECK_OFFSET(TextRange, end.offset, 12);
CHECK_SIZE(ElementLocation, 12);
CHECK_OFFSET(ElementLocation, parent, 0);
CHECK_OFFSET(ElementLocation, child, 4);
CHECK_OFFSET(ElementLocation, offset, 8);
CHECK_SIZE(ElementRange, 24);
CHECK_OFFSET(ElementRange, begin, 0);
CHECK_OFFSET(ElementRange, end, 12);
CHECK_OFFSET(ElementRange, end.offset, 20);

/* Lists: a count, then the items address. */
CHECK_SIZE(StringList, 8);
CHECK_OFFSET(StringList, len, 0);
CHECK_OFFSET(StringList, val, 4);
CHECK_SIZE(TextItemList, 8);
CHECK_OFFSET(TextItemList, len, 0);
CHECK_OFFSET(TextItemList, val, 4);
CHECK_SIZE(PropertyValueList, 8);
CHECK_OFFSET(PropertyValueList, len, 0);
CHECK_OFFSET(PropertyValueList, val, 4);

/* Text items. */
CHECK_SIZE(TextItem, 12);
CHECK_OFFSET(TextItem, offset, 0);
CHECK_OFFSET(TextItem, dataType, 4);
CHECK_OFFSET(TextItem, value, 8);

/* Typed values and the property values that carry them. */
CHECK_SIZE(TypedValue, 20);
CHECK_OFFSET(TypedValue, type, 0);
CHECK_OFFSET(TypedValue, payload[0], 4);
CHECK_OFFSET(TypedValue, payload[1], 8);
CHECK_OFFSET(TypedValue, payload[2], 12);
CHECK_OFFSET(TypedValue, payload[3], 16);
CHECK_SIZE(PropertyValue, 28);
CHECK_OFFSET(PropertyValue, code, 0);
CHECK_OFFSET(PropertyValue, name, 4);
CHECK_OFFSET(PropertyValue, value, 8);
CHECK_OFFSET(PropertyValue, value.type, 8);
CHECK_OFFSET(PropertyValue, value.payload[0], 12);
CHECK_OFFSET(PropertyValue, value.payload[3], 24);

/* The record items of typed-value lists 8, 17 and 18. */
CHECK_SIZE(ValueStringEntry, 16);
CHECK_OFFSET(ValueStringEntry, first, 0);
CHECK_OFFSET(ValueStringEntry, second, 4);
CHECK_OFFSET(ValueStringEntry, string, 8);
CHECK_OFFSET(ValueStringEntry, third, 12);
CHECK_SIZE(CompoundEntry, 40);
CHECK_OFFSET(CompoundEntry, first, 0);
CHECK_OFFSET(CompoundEntry, values[0], 4);
CHECK_OFFSET(CompoundEntry, values[1], 8);
CHECK_OFFSET(CompoundEntry, values[2], 12);
CHECK_OFFSET(CompoundEntry, list1.len, 16);
CHECK_OFFSET(CompoundEntry, list1.val, 20);
CHECK_OFFSET(CompoundEntry, list2.len, 24);
CHECK_OFFSET(CompoundEntry, list2.val, 28);
CHECK_OFFSET(CompoundEntry, second, 32);
CHECK_OFFSET(CompoundEntry, third, 36);
CHECK_SIZE(StringSetEntry, 16);
CHECK_OFFSET(StringSetEntry, string, 0);
CHECK_OFFSET(StringSetEntry, list.len, 4);
CHECK_OFFSET(StringSetEntry, list.val, 8);
CHECK_OFFSET(StringSetEntry, first, 12);
CHECK_OFFSET(StringSetEntry, second, 13);

#endif
