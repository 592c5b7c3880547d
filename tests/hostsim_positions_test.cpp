// The simulated host's text positions under random edits, checked against a
// plain layout of the node tree after every change; and what the host frees:
// the nodes and ids of a closed document, and the labels a long list would
// copy into the request log.
#include <random>

#include "tests/hostsim_fixture.h"

namespace {

// Offsets laid out the plain way, one walk of the whole tree.
struct Layout {
    std::map<int32_t, std::pair<int32_t, int32_t>> nodes;   // node -> start, length
    std::vector<std::pair<int32_t, char>> characters;       // each character's offset
    int32_t length = 0;
};

void layOut(int32_t child, int32_t* offset, Layout* layout)
{
    for (; child != -1; child = simDocs.nodes[(size_t)child].next) {
        const SimNode& n = simDocs.nodes[(size_t)child];
        int32_t start = *offset;
        if (n.id == 0) {
            for (char c : n.text) layout->characters.push_back({(*offset)++, c});
        } else {
            *offset += 1;
            layOut(n.first, offset, layout);
            *offset += 1;
        }
        layout->nodes[child] = {start, *offset - start};
    }
}

Layout layOut(SimDocument* doc)
{
    Layout layout;
    layOut(doc->first, &layout.length, &layout);
    return layout;
}

// The place at an offset found by scanning siblings from the top.
SimPoint scanFor(SimDocument* doc, const Layout& layout, int32_t offset)
{
    int32_t container = -1;
    int32_t child = doc->first;
    for (;;) {
        bool descended = false;
        for (; child != -1; child = simDocs.nodes[(size_t)child].next) {
            auto [start, length] = layout.nodes.at(child);
            if (offset == start) return SimPoint{container, child, 0};
            if (offset < start + length) {
                if (simDocs.nodes[(size_t)child].id == 0) return SimPoint{container, child, offset - start};
                container = child;
                child = simDocs.nodes[(size_t)child].first;
                descended = true;
                break;
            }
        }
        if (!descended) return SimPoint{container, -1, 0};
    }
}

// The text of the characters whose offsets lie in [begin, end), or outside it.
std::string charactersIn(const Layout& layout, int32_t begin, int32_t end, bool inside)
{
    std::string text;
    for (auto [offset, c] : layout.characters)
        if ((offset >= begin && offset < end) == inside) text += c;
    return text;
}

std::string fragmentText(const std::vector<SimFragmentNode>& content)
{
    std::string text;
    for (const SimFragmentNode& piece : content)
        text += piece.element ? fragmentText(piece.children) : piece.text;
    return text;
}

void expectPositionsMatch(SimDocument* doc, const std::string& step)
{
    Layout layout = layOut(doc);
    ASSERT_EQ(layout.length, simFlowLength(doc)) << step;
    for (auto [index, extent] : layout.nodes) {
        ASSERT_EQ(extent.first, simNodeOffset(index)) << step << ", node " << index;
        ASSERT_EQ(extent.second, simNodeLength(index)) << step << ", node " << index;
        const SimNode& n = simDocs.nodes[(size_t)index];
        if (n.id == 0) {
            ASSERT_FALSE(n.text.empty()) << step;
            ASSERT_TRUE(n.next == -1 || simDocs.nodes[(size_t)n.next].id != 0) << step << ": adjacent runs";
        }
    }
    for (int32_t offset = 0; offset <= layout.length; offset++) {
        SimPoint expected = scanFor(doc, layout, offset);
        SimPoint point{};
        ASSERT_TRUE(simPointAt(doc, offset, &point)) << step;
        ASSERT_EQ(expected.container, point.container) << step << ", offset " << offset;
        ASSERT_EQ(expected.before, point.before) << step << ", offset " << offset;
        ASSERT_EQ(expected.within, point.within) << step << ", offset " << offset;
    }
}

using Positions = HostSimTest;

TEST_F(Positions, RandomEditsKeepEveryOffsetAndPlace)
{
    std::string xml = "<document><flow><element def=\"Root\">";
    for (int i = 0; i < 12; i++)
        xml += "<element def=\"Para\">Some <element def=\"Em\">text</element> of " + std::to_string(i) +
               "</element>";
    xml += "</element></flow></document>";
    int32_t docId = simOpenDocumentXml(xml, "C:\\work\\edits.doc");
    ASSERT_NE(0, docId);
    SimDocument* doc = simDocument(docId);
    int32_t para = simFindDefinition(docId, "Para");
    expectPositionsMatch(doc, "opened");

    std::mt19937 random(20240613);
    for (int step = 0; step < 400; step++) {
        Layout before = layOut(doc);
        std::string flowText = simFlowText(docId);
        std::uniform_int_distribution<int32_t> anywhere(0, before.length);
        int32_t begin = anywhere(random), end = anywhere(random);
        if (begin > end) std::swap(begin, end);
        int32_t at = anywhere(random);
        std::string what;
        int32_t after = 0;
        switch (random() % 4) {
        case 0: {   // a range copied and pasted elsewhere
            what = "paste [" + std::to_string(begin) + ", " + std::to_string(end) + ") at " + std::to_string(at);
            std::vector<SimFragmentNode> copied;
            simCopyRange(doc, begin, end, &copied);
            ASSERT_EQ(charactersIn(before, begin, end, true), fragmentText(copied)) << what;
            if (simInsertFragment(doc, at, copied, &after) == SIM_OK) {
                std::string head = charactersIn(before, 0, at, true);
                EXPECT_EQ(head + fragmentText(copied) + flowText.substr(head.size()), simFlowText(docId)) << what;
            } else {
                EXPECT_EQ(flowText, simFlowText(docId)) << what;
            }
            break;
        }
        case 1:   // a range deleted: its characters go, whatever it cuts through
            what = "delete [" + std::to_string(begin) + ", " + std::to_string(end) + ")";
            ASSERT_EQ(SIM_OK, simDeleteRange(doc, begin, end)) << what;
            EXPECT_EQ(charactersIn(before, begin, end, false), simFlowText(docId)) << what;
            break;
        case 2:
            what = "text at " + std::to_string(at);
            simInsertText(doc, at, "xy", &after);
            break;
        default: {
            what = "element at " + std::to_string(at);
            int32_t element = 0;
            simInsertElement(doc, at, para, &element);
            break;
        }
        }
        if (simRootElement(docId) == 0) break;   // everything deleted: nothing more to check
        expectPositionsMatch(doc, "step " + std::to_string(step) + ": " + what);
        if (HasFatalFailure()) return;
    }
}

TEST_F(Positions, AClosedDocumentFreesItsNodesAndIdsWhichAreNeverReused)
{
    std::string xml = "<document><flow><element def=\"Library\">";
    for (int i = 0; i < 6000; i++) xml += "<element def=\"Expression\">e</element>";
    xml += "</element></flow></document>";
    int32_t first = simOpenDocumentXml(xml, "C:\\work\\big.doc");
    int32_t root = simRootElement(first);
    int32_t last = simChildElements(root).back();
    size_t slots = simDocs.nodes.size();
    auto pages = [] {
        int held = 0;
        for (const auto& page : simSession.objectPages) held += page != nullptr;
        return held;
    };
    int heldOpen = pages();
    simCloseDocument(first);
    EXPECT_LT(pages(), heldOpen / 2);   // only pages with live ids stay
    EXPECT_EQ(nullptr, simObject(last));

    simBeginDirectSession(simSession.clientId);
    int32_t second = simOpenDocumentXml(xml, "C:\\work\\big.doc");
    EXPECT_EQ(slots, simDocs.nodes.size());   // the same slots again
    EXPECT_GT(simRootElement(second), last);  // but new ids
    int32_t error = 0;
    requestId(first, last, 1626, &error);
    EXPECT_EQ(SIM_ERR_BAD_ID, error);
}

TEST_F(Positions, TheLogKeepsALongListAsItsCountAndFirstLabels)
{
    simBeginDirectSession(simSession.clientId);
    std::vector<std::string> labels;
    std::vector<const char*> pointers;
    for (int i = 0; i < 20; i++) labels.push_back("n" + std::to_string(i));
    for (const std::string& label : labels) pointers.push_back(label.c_str());
    StringList list{20, (char**)pointers.data()};
    sendRequest(105, {0, 0, 1703, (intptr_t)&list});
    const SimLogEntry& entry = simLog.entries.back();
    EXPECT_EQ("setStrings(0, 0, 1703, [\"n0\", \"n1\", \"n2\", \"n3\", \"n4\", \"n5\", \"n6\", \"n7\", "
              "... 20 labels])",
              entry.call());
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 8), entry.stringList);
    EXPECT_EQ(20, entry.stringCount);
}

}  // namespace
