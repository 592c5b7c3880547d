// Deep copies of host-owned values and their release, also while memory
// runs out: a copy never shares a part with its source, every free leaves
// an empty record, and an exhausted heap loses exactly the part it refused.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "host/value_records.h"
#include "host/value_records_test_hooks.h"
#include "module/entry_points.h"

namespace {

// Host-owned values built for a test: the memory is the test's, so a copy
// that shares any of it is caught when freed (AddressSanitizer: bad free).
struct HostMemory {
    // Deques, because adding at the end leaves existing elements where they are. In a vector,
    // growth would move short strings, whose characters may lie inside the string object, and the
    // addresses already handed out would dangle.
    std::deque<std::string> strings;
    std::deque<std::vector<char>> blocks;

    // The pointer stays good as long as this HostMemory lives, so a test must keep the host in
    // scope for as long as it uses the values built from it.
    char* string(const char* text)
    {
        strings.emplace_back(text);
        return &strings.back()[0];
    }
    // Copies the items as raw bytes, so pointers inside them are carried over as they are and T
    // must be a plain record. The extra byte gives an empty list a non-null address, which keeps
    // "no items" apart from "no array".
    template <class T>
    T* block(const std::vector<T>& items)
    {
        blocks.emplace_back(items.size() * sizeof(T) + 1);
        if (!items.empty()) memcpy(blocks.back().data(), items.data(), items.size() * sizeof(T));
        return (T*)blocks.back().data();
    }
    StringList stringList(const std::vector<const char*>& texts)
    {
        // Hides the member of the same name: the text goes into the host's deque through string(),
        // and only the array of pointers is built here. A null text stays a null entry.
        std::vector<char*> strings;
        for (const char* text : texts) strings.push_back(text ? string(text) : nullptr);
        return StringList{(int32_t)texts.size(), block(strings)};
    }
};

// Lays out a list payload: the count in word 0, the address of the items in word 1, the rest zero.
// Count and items are not checked against each other, so a test can pair a count with no array.
TypedValue listValue(int32_t type, int32_t count, const void* items)
{
    TypedValue value{};
    value.type = type;
    value.payload[0] = count;
    value.payload[1] = (intptr_t)items;
    return value;
}

// The words go straight into the payload without a bounds check, so pass no more than it holds;
// the callers here use up to four. Words not given stay zero.
TypedValue wordsValue(int32_t type, std::vector<intptr_t> words)
{
    TypedValue value{};
    value.type = type;
    for (size_t i = 0; i < words.size(); i++) value.payload[i] = words[i];
    return value;
}

// A value of every type the module knows, and some it does not.
std::vector<TypedValue> everyKindOfValue(HostMemory& host)
{
    const intptr_t junk = 0x5A5A5A5A;   // unused payload words: never carried over
    // A null between two strings, so that a copy has to turn a null entry into an empty string
    // without losing its neighbours.
    StringList names = host.stringList({"x", nullptr, "zz"});
    std::vector<ValueStringEntry> valueStrings = {{1, 2, host.string("v"), 3}, {4, 5, nullptr, 6}};
    // Holds strings and lists side by side, with a null string and a list whose only entry is
    // null, so one record needs many separate allocations and each of them can be refused in the
    // exhaustion test.
    CompoundEntry compound{};
    compound.first = host.string("first");
    compound.values[0] = 10;
    compound.values[1] = 11;
    compound.values[2] = 12;
    compound.list1 = host.stringList({"a", "b"});
    compound.list2 = host.stringList({nullptr});
    compound.second = host.string("second");
    compound.third = nullptr;
    StringSetEntry stringSet{};
    stringSet.string = host.string("set");
    stringSet.list = host.stringList({"m"});
    stringSet.first = 7;
    stringSet.second = 9;

    // The values point into host memory, so the host must outlive the vector. Type 7 gives four
    // 32-bit words for a count of 2, because its items are 8 bytes wide; CopyCheck compares them
    // as int64_t. Types 12 and 13 cover the two empty shapes: a count without an array, and an
    // array with count 0.
    return {
        wordsValue(1, {42, junk, junk, junk}),
        wordsValue(2, {-1}),
        wordsValue(3, {(intptr_t)host.string("text"), junk}),
        wordsValue(3, {0}),
        wordsValue(4, {7}),
        listValue(5, 3, host.block(std::vector<int32_t>{1, -2, 3})),
        listValue(6, names.len, names.val),
        listValue(6, 2, nullptr),   // a count and no array: two null strings
        listValue(7, 2, host.block(std::vector<int32_t>{1, 2, 3, 4})),
        listValue(8, 2, host.block(valueStrings)),
        wordsValue(9, {8, 9, junk}),
        wordsValue(10, {1, 2, 3, 4}),
        wordsValue(11, {junk, junk, junk, junk}),
        listValue(12, 2, nullptr),
        listValue(13, 0, host.block(std::vector<int32_t>{})),
        listValue(14, 5, host.block(std::vector<uint8_t>{1, 2, 3, 4, 5})),
        listValue(15, 1, host.block(std::vector<int32_t>{-7})),
        wordsValue(16, {junk}),
        listValue(17, 1, host.block(std::vector<CompoundEntry>{compound})),
        listValue(18, 1, host.block(std::vector<StringSetEntry>{stringSet})),
        wordsValue(19, {junk}),
        wordsValue(20, {(intptr_t)host.string("one"), 0}),
        wordsValue(21, {junk}),
        wordsValue(-3, {junk}),
    };
}

// Compares a copy with its source.  While memory ran out a copy may lack a
// part (a null string, a list that kept its count but has no items, an
// empty parameter or text-item list); each such part adds to missing.
struct CopyCheck {
    // The checks add to this instead of failing at once, so the caller decides how many lost parts
    // are right: none with a working heap, exactly one after a single refusal.
    int missing = 0;

    // A null copy counts as missing even when the source is null, since a copied null string is a
    // fresh empty string. A string that is meant to stay null must therefore be checked by the
    // caller and not passed here.
    void string(const char* source, const char* copy)
    {
        if (copy == nullptr) {
            missing++;
            return;
        }
        EXPECT_NE(source, copy) << "shared string";
        EXPECT_STREQ(source ? source : "", copy);
    }

    void stringList(const StringList& source, const StringList& copy)
    {
        // The count is compared before the items are looked at, because a string list keeps its
        // count even when its array was refused.
        EXPECT_EQ(source.len, copy.len);
        // Counted once, however many strings the array would have held. Even an empty list gets a
        // block, so null here means a refused allocation.
        if (copy.val == nullptr) {
            missing++;
            return;
        }
        EXPECT_NE(source.val, copy.val) << "shared array";
        for (int32_t i = 0; i < copy.len; i++) {
            // With no source array the copied entries are null, not empty strings as they are for
            // null entries in a real array.
            if (source.val == nullptr) EXPECT_EQ(nullptr, copy.val[i]);
            else string(source.val[i], copy.val[i]);
        }
    }

    // A list in a typed value: the count kept; the items as the type says.
    template <class T, class Compare>
    void list(const TypedValue& source, const TypedValue& copy, Compare compare)
    {
        EXPECT_EQ((int32_t)source.payload[0], (int32_t)copy.payload[0]);
        const T* from = (const T*)source.payload[1];
        const T* to = (const T*)copy.payload[1];
        if (to == nullptr) {
            missing++;
            return;
        }
        EXPECT_NE(from, to) << "shared items";
        // Stands in for the items of a source with a count but no array: type 12 with count 2 and
        // no items must copy as two zero items.
        T zero{};
        for (int32_t i = 0; i < (int32_t)copy.payload[0]; i++) compare(from ? from[i] : zero, to[i]);
    }

    void value(const TypedValue& source, const TypedValue& copy)
    {
        SCOPED_TRACE("type " + std::to_string(source.type));
        EXPECT_EQ(source.type, copy.type);
        // Compares the bytes of two plain items taken by value. It suits the integer lists only;
        // records with pointers get their own comparison below, since their copies must differ in
        // address.
        auto same = [](auto a, auto b) { EXPECT_EQ(0, memcmp(&a, &b, sizeof a)); };
        // The cases differ in how many payload words are carried over: one for types 1, 2 and 4,
        // two for 9 and four for 10. The remaining words must be zero, which is why the sources
        // carry junk there.
        switch (source.type) {
        case 1: case 2: case 4:
            expectPayload(copy, {source.payload[0], 0, 0, 0});
            break;
        case 9:
            expectPayload(copy, {source.payload[0], source.payload[1], 0, 0});
            break;
        case 10:
            expectPayload(copy, {source.payload[0], source.payload[1], source.payload[2],
                                 source.payload[3]});
            break;
        case 3:
            string((const char*)source.payload[0], (const char*)copy.payload[0]);
            // The source has junk in this word, and it must not travel with the copied string.
            EXPECT_EQ(0, copy.payload[1]);
            break;
        case 20:
            string((const char*)source.payload[0], (const char*)copy.payload[0]);
            string((const char*)source.payload[1], (const char*)copy.payload[1]);
            break;
        case 5: case 13: case 15:
            list<int32_t>(source, copy, same);
            break;
        case 7: case 12:
            list<int64_t>(source, copy, same);
            break;
        case 14:
            list<uint8_t>(source, copy, same);
            break;
        case 6: {
            // Typed string lists keep count and array in two payload words. Rebuilding them as
            // StringList lets the same check serve for them and for the lists inside records.
            StringList from{(int32_t)source.payload[0], (char**)source.payload[1]};
            StringList to{(int32_t)copy.payload[0], (char**)copy.payload[1]};
            stringList(from, to);
            break;
        }
        case 8:
            list<ValueStringEntry>(source, copy, [&](const ValueStringEntry& a,
                                                     const ValueStringEntry& b) {
                EXPECT_EQ(a.first, b.first);
                EXPECT_EQ(a.second, b.second);
                EXPECT_EQ(a.third, b.third);
                string(a.string, b.string);
            });
            break;
        case 17:
            list<CompoundEntry>(source, copy, [&](const CompoundEntry& a, const CompoundEntry& b) {
                string(a.first, b.first);
                EXPECT_EQ(0, memcmp(a.values, b.values, sizeof a.values));
                stringList(a.list1, b.list1);
                stringList(a.list2, b.list2);
                string(a.second, b.second);
                string(a.third, b.third);
            });
            break;
        case 18:
            list<StringSetEntry>(source, copy, [&](const StringSetEntry& a,
                                                   const StringSetEntry& b) {
                string(a.string, b.string);
                stringList(a.list, b.list);
                EXPECT_EQ(a.first, b.first);
                EXPECT_EQ(a.second, b.second);
            });
            break;
        default:   // a payload the module does not know is not carried over
            expectPayload(copy, {0, 0, 0, 0});
            break;
        }
    }

    // Takes exactly four expected words, because the loop reads all four whatever the size of the
    // vector.
    void expectPayload(const TypedValue& copy, std::vector<intptr_t> words)
    {
        for (size_t i = 0; i < 4; i++) EXPECT_EQ(words[i], copy.payload[i]) << "word " << i;
    }

    void property(const PropertyValue& source, const PropertyValue& copy)
    {
        EXPECT_EQ(source.code, copy.code);
        // A null name stays null in the copy, unlike strings inside a value, so it is kept away
        // from string(), which would count it as missing.
        if (source.name == nullptr) EXPECT_EQ(nullptr, copy.name);
        else string(source.name, copy.name);
        value(source.value, copy.value);
    }

    void propertyList(const PropertyValueList& source, const PropertyValueList& copy)
    {
        // When the array of entries is refused the count drops to 0 as well, unlike a string list,
        // which keeps it. This is one missing part, and the return keeps the length check below
        // from reporting it again.
        if (copy.len == 0 && source.len > 0) {
            EXPECT_EQ(nullptr, copy.val);
            missing++;
            return;
        }
        ASSERT_EQ(source.len, copy.len);
        EXPECT_NE(source.val, copy.val);
        for (int32_t i = 0; i < copy.len; i++) property(source.val[i], copy.val[i]);
    }
};

// Several tests end with the fault hook used or still armed and do not disarm it themselves, so
// they rely on the reset around each test for a fresh start.
struct ValueRecords : ::testing::Test {
    void SetUp() override { resetLoadedModule(); }
    void TearDown() override { resetLoadedModule(); }
};

// ---------------------------------------------------------------------------
// Strings and string lists.

TEST_F(ValueRecords, CopyValueStringOfNullIsAFreshEmptyString)
{
    // Two calls must give two blocks: one shared empty string would be released twice below.
    char* first = copyValueString(nullptr);
    char* second = copyValueString(nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("", first);
    EXPECT_NE(first, second);
    const char text[] = "expression";
    char* copy = copyValueString(text);
    EXPECT_NE(text, copy);
    EXPECT_STREQ(text, copy);
    rawRelease(first);
    rawRelease(second);
    rawRelease(copy);
}

TEST_F(ValueRecords, ReleaseAndClearEmptiesTheVariable)
{
    releaseAndClear(nullptr);
    char* held = nullptr;
    releaseAndClear(&held);
    EXPECT_EQ(nullptr, held);
    held = copyValueString("x");
    releaseAndClear(&held);
    EXPECT_EQ(nullptr, held);
}

TEST_F(ValueRecords, StringListCopyDuplicatesEveryString)
{
    HostMemory host;
    // The null entry comes first, so a copy that stopped at it would lose "ab".
    StringList source = host.stringList({nullptr, "ab"});
    StringList copy = copyStringList(&source);
    ASSERT_EQ(2, copy.len);
    ASSERT_NE(nullptr, copy.val);
    EXPECT_STREQ("", copy.val[0]);   // a fresh empty string for the null one
    EXPECT_STREQ("ab", copy.val[1]);
    CopyCheck check;
    check.stringList(source, copy);
    EXPECT_EQ(0, check.missing);
    freeStringList(&copy);
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    // The first free left count 0 and a null array, which is what makes a second call harmless. A
    // null list is accepted too.
    freeStringList(&copy);
    freeStringList(nullptr);
}

TEST_F(ValueRecords, StringListWithACountAndNoArrayCopiesAsNullStrings)
{
    // The array is made for the stated count and its entries stay null, as there is nothing to
    // duplicate.
    StringList source{2, nullptr};
    StringList copy = copyStringList(&source);
    ASSERT_EQ(2, copy.len);
    ASSERT_NE(nullptr, copy.val);
    EXPECT_EQ(nullptr, copy.val[0]);
    EXPECT_EQ(nullptr, copy.val[1]);
    freeStringList(&copy);

    StringList empty{0, nullptr};
    copy = copyStringList(&empty);
    EXPECT_EQ(0, copy.len);
    // This keeps an empty list apart from a refused one: only after a refusal is the array null.
    EXPECT_NE(nullptr, copy.val);   // a minimal block all the same
    freeStringList(&copy);

    StringList noArray{3, nullptr};
    freeStringList(&noArray);   // releases nothing, count 0
    EXPECT_EQ(0, noArray.len);
}

TEST_F(ValueRecords, WildCountsAreRefusedNotRead)
{
    // A count no block can hold, with a one-item array: the copy keeps the
    // count and gets no items, and nothing is read past the array.
    HostMemory host;
    StringList huge = host.stringList({"only"});
    // The free below is given this count with a null array, so it must look at the array before it
    // walks the entries.
    huge.len = INT32_MAX;
    StringList copy = copyStringList(&huge);
    EXPECT_EQ(INT32_MAX, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    freeStringList(&copy);

    StringList negative = host.stringList({"only"});
    // A negative count is kept as it is. Converted to an unsigned size it would ask for an
    // enormous block, so the copy gets no items.
    negative.len = -5;
    copy = copyStringList(&negative);
    EXPECT_EQ(-5, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    freeStringList(&copy);

    // Property lists answer a wild count differently: both the count and the array come back
    // empty, so the -1 does not survive as -5 did above.
    PropertyValueList wild{-1, (PropertyValue*)host.block(std::vector<PropertyValue>(1))};
    PropertyValueList copied = copyPropertyValueList(&wild);
    EXPECT_EQ(0, copied.len);
    EXPECT_EQ(nullptr, copied.val);
}

// ---------------------------------------------------------------------------
// Typed values.

TEST_F(ValueRecords, EveryTypeCopiesItsDeepPartsAndNothingElse)
{
    HostMemory host;
    // The vector returned here lives until the loop ends, and the strings and arrays it points to
    // belong to host, so each source stays readable while its copy is checked and freed.
    for (const TypedValue& source : everyKindOfValue(host)) {
        TypedValue copy = copyTypedValue(&source);
        CopyCheck check;
        check.value(source, copy);
        EXPECT_EQ(0, check.missing) << "type " << source.type;
        freeTypedValue(&copy);   // a shared part would be a bad free here
        EXPECT_EQ(source.type, copy.type) << "the type code stays";
    }
}

TEST_F(ValueRecords, FreeTypedValueEmptiesTheWordsThatHeldDeepParts)
{
    HostMemory host;
    for (const TypedValue& source : everyKindOfValue(host)) {
        SCOPED_TRACE("type " + std::to_string(source.type));
        TypedValue copy = copyTypedValue(&source);
        // Keeps the words as they were, not the blocks behind them. After the free its addresses
        // of deep parts are stale, so it is compared only for types that own nothing.
        TypedValue before = copy;
        freeTypedValue(&copy);
        switch (source.type) {
        case 3:
        case 20:
        case 5: case 6: case 7: case 8: case 12: case 13: case 14: case 15: case 17: case 18:
            EXPECT_EQ(0, copy.payload[0]);
            EXPECT_EQ(0, copy.payload[1]);
            break;
        default:   // nothing deep: nothing released, nothing changed
            EXPECT_EQ(0, memcmp(&before, &copy, sizeof copy));
            break;
        }
        freeTypedValue(&copy);   // a second free does nothing
    }
    freeTypedValue(nullptr);
}

TEST_F(ValueRecords, FreeOfAStringListValueWithoutItemsOnlyClearsTheCount)
{
    // Four strings are claimed but there is no array. The free must not go through the entries,
    // yet it still has to clear the count.
    TypedValue value = listValue(6, 4, nullptr);
    freeTypedValue(&value);
    EXPECT_EQ(6, value.type);
    EXPECT_EQ(0, value.payload[0]);
    EXPECT_EQ(0, value.payload[1]);

    // The same for records that own strings and lists of their own, where walking the claimed two
    // would read from address 0.
    TypedValue records = listValue(17, 2, nullptr);
    freeTypedValue(&records);
    EXPECT_EQ(0, records.payload[0]);
}

TEST_F(ValueRecords, UnknownPayloadsAreNeverReleased)
{
    // Junk in the payload of a type the module does not know must not be
    // taken for an address.
    for (int32_t type : {0, 11, 16, 19, 21, 500, -1}) {
        // None of these words is a block from the allocator, so releasing one of them would crash
        // or be reported by AddressSanitizer.
        TypedValue value = wordsValue(type, {0x1234, 0x5678, 0x9ABC, 0xDEF0});
        freeTypedValue(&value);
        EXPECT_EQ(0x1234, value.payload[0]) << type;
    }
}

TEST_F(ValueRecords, TwoStringValueOwnsTwoNewStrings)
{
    HostMemory host;
    // Type 20 holds two string addresses side by side, not a count and an array. A free that took
    // word 1 for items would lose the first string or treat its address as a count.
    TypedValue source = wordsValue(20, {(intptr_t)host.string("left"),
                                        (intptr_t)host.string("right")});
    TypedValue copy = copyTypedValue(&source);
    EXPECT_STREQ("left", (const char*)copy.payload[0]);
    EXPECT_STREQ("right", (const char*)copy.payload[1]);
    EXPECT_NE(source.payload[0], copy.payload[0]);
    EXPECT_NE(source.payload[1], copy.payload[1]);
    freeTypedValue(&copy);
    EXPECT_EQ(0, copy.payload[0]);
    EXPECT_EQ(0, copy.payload[1]);
}

// ---------------------------------------------------------------------------
// Property values and parameter lists.

TEST_F(ValueRecords, PropertyValueNamesAreCopiedOrStayNull)
{
    HostMemory host;
    PropertyValue named{4, host.string("mode"), wordsValue(1, {2})};
    PropertyValue unnamed{5, nullptr, wordsValue(3, {(intptr_t)host.string("s")})};
    PropertyValue copy = copyPropertyValue(&named);
    EXPECT_EQ(4, copy.code);
    EXPECT_NE(named.name, copy.name);
    EXPECT_STREQ("mode", copy.name);
    freePropertyValue(&copy);
    EXPECT_EQ(nullptr, copy.name);

    // The copy may be assigned over because its parts were released just before; assigning over a
    // live copy would leak its strings.
    copy = copyPropertyValue(&unnamed);
    EXPECT_EQ(nullptr, copy.name);
    EXPECT_STREQ("s", (const char*)copy.value.payload[0]);
    freePropertyValue(&copy);
    freePropertyValue(nullptr);

    // A null source gives a usable value, not zeros throughout: its type is 1 with payload 0,
    // which owns nothing and needs no free.
    PropertyValue none = copyPropertyValue(nullptr);
    EXPECT_EQ(0, none.code);
    EXPECT_EQ(nullptr, none.name);
    EXPECT_EQ(1, none.value.type);
    EXPECT_EQ(0, none.value.payload[0]);
}

TEST_F(ValueRecords, PropertyValueListCopiesAndFrees)
{
    HostMemory host;
    std::vector<PropertyValue> entries;
    // Codes run from 100 so that every entry differs. The entry's initialisers are evaluated from
    // left to right, so the name sees the code already raised: the first entry gets code 100, then
    // 101 % 2 is 1 and it has a name. Named and unnamed entries alternate from there.
    int32_t code = 100;
    for (const TypedValue& value : everyKindOfValue(host))
        entries.push_back({code++, code % 2 ? host.string("name") : nullptr, value});
    PropertyValueList source{(int32_t)entries.size(), host.block(entries)};

    PropertyValueList copy = copyPropertyValueList(&source);
    CopyCheck check;
    check.propertyList(source, copy);
    EXPECT_EQ(0, check.missing);
    freePropertyValueList(&copy);
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    freePropertyValueList(&copy);   // the second time does nothing
    freePropertyValueList(nullptr);
}

TEST_F(ValueRecords, PropertyValueListWithoutItemsCopiesAsEmpty)
{
    // The count of 5 is dropped here, while a string list without an array keeps its count and
    // gets null entries.
    PropertyValueList noItems{5, nullptr};
    PropertyValueList copy = copyPropertyValueList(&noItems);
    EXPECT_EQ(0, copy.len);
    freePropertyValueList(&copy);
    copy = copyPropertyValueList(nullptr);
    EXPECT_EQ(0, copy.len);
    freePropertyValueList(&copy);
}

TEST_F(ValueRecords, NewPropertyValueListIsZeroFilled)
{
    // Callers fill the entries in afterwards. Until then each has type 0, whose payload
    // freeTypedValue leaves alone, so a list that is only partly filled can still be freed.
    PropertyValueList list = newPropertyValueList(3);
    ASSERT_EQ(3, list.len);
    ASSERT_NE(nullptr, list.val);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_EQ(0, list.val[i].code);
        EXPECT_EQ(nullptr, list.val[i].name);
        EXPECT_EQ(0, list.val[i].value.type);
    }
    freePropertyValueList(&list);
    list = newPropertyValueList(0);
    EXPECT_EQ(0, list.len);
    // The non-null block tells a list of no entries from a refused one, which also has count 0 but
    // a null array.
    EXPECT_NE(nullptr, list.val);
    freePropertyValueList(&list);
}

// ---------------------------------------------------------------------------
// Text items.

TEST_F(ValueRecords, TextItemsCopyStringsAndKeepOtherValues)
{
    HostMemory host;
    // The data type decides how the value is read: 1 means a string, which a copy duplicates, and
    // other types such as 2 and 4 here carry their number over.
    TextItem stringItem{3, 1, {}};
    stringItem.value.string = host.string("body");
    TextItem numberItem{4, 2, {}};
    numberItem.value.number = 77;

    TextItem copy = copyTextItem(&stringItem);
    EXPECT_EQ(3, copy.offset);
    EXPECT_NE(stringItem.value.string, copy.value.string);
    EXPECT_STREQ("body", copy.value.string);
    // Only the string belongs to the copied item, as the item itself lies on the stack, so
    // releasing the string is enough.
    rawRelease(copy.value.string);

    copy = copyTextItem(&numberItem);
    EXPECT_EQ(2, copy.dataType);
    EXPECT_EQ(77, copy.value.number);

    // A null item copies as a string item with a null string, not a fresh empty one, so nothing
    // needs releasing afterwards.
    copy = copyTextItem(nullptr);
    EXPECT_EQ(0, copy.offset);
    EXPECT_EQ(1, copy.dataType);
    EXPECT_EQ(nullptr, copy.value.string);
}

TEST_F(ValueRecords, EmptyTextItemListsCopyAsEmptyAgain)
{
    TextItemList empty = newTextItemList(0);
    EXPECT_EQ(0, empty.len);
    ASSERT_NE(nullptr, empty.val);   // room for one item all the same
    TextItemList copy = copyTextItemList(&empty);
    // A copy of a copy shows that an empty list comes out in a form that can itself be copied.
    TextItemList copyOfCopy = copyTextItemList(&copy);
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(0, copyOfCopy.len);
    TextItemList noItems{3, nullptr};
    TextItemList fromNoItems = copyTextItemList(&noItems);
    EXPECT_EQ(0, fromNoItems.len);
    freeTextItemList(&empty);
    freeTextItemList(&copy);
    freeTextItemList(&copyOfCopy);
    freeTextItemList(&fromNoItems);
    freeTextItemList(nullptr);
}

TEST_F(ValueRecords, TextItemListCopyIsDeepAndFreesCleanly)
{
    HostMemory host;
    std::vector<TextItem> items(3);
    // Each item is given as offset, data type and an empty value. String items stand on both sides
    // of a number, so a copy or free that took the number for an address would be noticed.
    items[0] = {0, 1, {}};
    items[0].value.string = host.string("first");
    items[1] = {5, 4, {}};
    items[1].value.number = -9;
    items[2] = {9, 1, {}};   // a string item with a null string
    TextItemList source{3, host.block(items)};
    TextItemList copy = copyTextItemList(&source);
    ASSERT_EQ(3, copy.len);
    EXPECT_STREQ("first", copy.val[0].value.string);
    EXPECT_NE(items[0].value.string, copy.val[0].value.string);
    EXPECT_EQ(-9, copy.val[1].value.number);
    EXPECT_STREQ("", copy.val[2].value.string);
    freeTextItemList(&copy);
    EXPECT_EQ(0, copy.len);
    EXPECT_EQ(nullptr, copy.val);
    freeTextItemList(&copy);
}

// ---------------------------------------------------------------------------
// Exhaustion: every raw allocation of a deep copy fails in turn.

TEST_F(ValueRecords, FaultHookRefusesTheNthAllocation)
{
    // The countdown runs over both allocation functions: the first call brings it from 2 to 1, the
    // second is refused, and the third succeeds because a plain countdown refuses only once.
    rawAllocationFaults.failCountdown = 2;
    void* first = rawAllocate(8);
    void* second = rawAllocate(8);
    void* third = rawAllocateZeroed(2, 8);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, second);
    EXPECT_NE(nullptr, third);
    rawRelease(first);
    rawRelease(third);

    // The second argument makes the refusal last, so every call after the first refused one fails
    // too.
    armRawAllocationFaults(1, 1);
    EXPECT_EQ(nullptr, rawAllocate(1));
    EXPECT_EQ(nullptr, rawAllocateZeroed(1, 1));
    // Refused calls are counted as well, and arming starts the count afresh: the three calls made
    // before it are not included.
    EXPECT_EQ(2, rawAllocationFaults.allocations);
}

TEST_F(ValueRecords, ExhaustedHeapGivesTheStatedEmptyResults)
{
    // Each countdown is spent by its one refusal, so the hook is armed again before every step.
    // The host's own memory comes from the standard library and does not use it up.
    rawAllocationFaults.failCountdown = 1;
    EXPECT_EQ(nullptr, copyValueString("abc"));

    HostMemory host;
    StringList source = host.stringList({"a", "b"});
    // The first allocation of the copy is the array. Later ones would succeed, so strings
    // duplicated in spite of the refusal would have no owner and leak.
    armRawAllocationFaults(1, 0);
    StringList list = copyStringList(&source);
    EXPECT_EQ(2, list.len);   // the count stays, the items are gone
    EXPECT_EQ(nullptr, list.val);
    freeStringList(&list);

    armRawAllocationFaults(1, 0);
    PropertyValueList params = newPropertyValueList(4);
    // New property and text-item lists lose their count together with the block, so a caller that
    // loops up to len does not touch the null array.
    EXPECT_EQ(0, params.len);
    EXPECT_EQ(nullptr, params.val);

    armRawAllocationFaults(1, 0);
    TextItemList items = newTextItemList(2);
    EXPECT_EQ(0, items.len);
    EXPECT_EQ(nullptr, items.val);
}

// Copies the list once per allocation it needs, refusing allocation N on
// run N: each run must end with exactly the refused part missing, and free
// cleanly (LeakSanitizer checks the rest).  Then the same with every
// allocation from N on refused.
TEST_F(ValueRecords, EveryAllocationOfADeepCopyMayFail)
{
    HostMemory host;
    std::vector<PropertyValue> entries;
    // The code is raised before the name is chosen, so the first entry sees 2 and gets no name,
    // the second sees 3 and does. Every third entry then adds the allocation of a name.
    int32_t code = 1;
    for (const TypedValue& value : everyKindOfValue(host))
        entries.push_back({code++, code % 3 ? nullptr : host.string("param"), value});
    PropertyValueList source{(int32_t)entries.size(), host.block(entries)};

    armRawAllocationFaults(0, 0);   // off: only counting the copy's allocations
    PropertyValueList whole = copyPropertyValueList(&source);
    // Taken with the hook off, this is the number of refusal points for the loops below. It holds
    // for them only because the same source is copied each time.
    int32_t allocations = rawAllocationFaults.allocations;
    freePropertyValueList(&whole);
    // Guards the loops: if the hook stopped counting they would run no rounds at all and the test
    // would pass without having checked anything.
    ASSERT_GT(allocations, 30);

    for (int keepFailing : {0, 1}) {
        for (int32_t n = 1; n <= allocations; n++) {
            SCOPED_TRACE("allocation " + std::to_string(n) + (keepFailing ? " onwards" : ""));
            armRawAllocationFaults(n, keepFailing);
            PropertyValueList copy = copyPropertyValueList(&source);
            // Stays 1 even when many allocations are refused, so it says that the fault was
            // reached, not how often.
            EXPECT_EQ(1, rawAllocationFaults.tripped);
            CopyCheck check;
            check.propertyList(source, copy);
            // A lost part hides everything that would have hung from it, so one refusal is always
            // one missing part. With lasting refusal the number depends on N: at the last
            // allocation only one part is lost, earlier ones lose more.
            if (keepFailing) EXPECT_GE(check.missing, 1);
            else EXPECT_EQ(1, check.missing);
            // The free has to cope with a half-made copy, where null strings and lists with a
            // count but no items stand among complete entries.
            freePropertyValueList(&copy);
            EXPECT_EQ(0, copy.len);
        }
    }
}

TEST_F(ValueRecords, EveryAllocationOfATextItemCopyMayFail)
{
    HostMemory host;
    std::vector<TextItem> items(3);
    items[0] = {0, 1, {}};
    items[0].value.string = host.string("a");
    items[1] = {1, 2, {}};
    items[2] = {2, 1, {}};
    TextItemList source{3, host.block(items)};
    // Three allocations are needed: the block of items, the string "a" and the empty string for
    // the null one. The number item in the middle needs none.
    for (int32_t n = 1; n <= 3; n++) {
        armRawAllocationFaults(n, 0);
        TextItemList copy = copyTextItemList(&source);
        EXPECT_EQ(1, rawAllocationFaults.tripped) << n;
        if (n == 1) {
            EXPECT_EQ(0, copy.len);   // no block: the empty list
            EXPECT_EQ(nullptr, copy.val);
        } else {
            ASSERT_EQ(3, copy.len);
            // Refusal 2 hits the string of item 0 and refusal 3 that of item 2, since the number
            // item between them is passed over. A null string in the copy thus means a refusal, as
            // a null source would have given "".
            EXPECT_EQ(nullptr, copy.val[n == 2 ? 0 : 2].value.string) << n;
        }
        freeTextItemList(&copy);
    }
}

}  // namespace
