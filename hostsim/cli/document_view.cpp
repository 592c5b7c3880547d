/* Rendering a simulated document for the terminal. */
#include "hostsim/cli/document_view.h"

#include <stdio.h>
#include <string.h>

#include <strings.h>

#include <initializer_list>

#include "hostsim/cli/shell.h"
#include "hostsim/host_sim.h"

namespace {

/* The selection as flow offsets; has is false when there is none. */
struct Marks {
    bool    has;
    int32_t begin, end;
};

/* The first open document whose file (the last part of its name) is one of
** those given, ignoring case as Windows names do. */
int32_t openDocumentOfFile(std::initializer_list<const char*> files)
{
    for (const SimDocument& doc : simDocs.documents) {
        if (!doc.open) continue;
        size_t slash = doc.name.find_last_of("\\/");
        const char* file = doc.name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        for (const char* wanted : files)
            if (strcasecmp(file, wanted) == 0) return doc.id;
    }
    return 0;
}

const SimNode& nodeAt(int32_t index)
{
    return simDocs.nodes[(size_t)index];
}

/* What goes in front of the thing at offset: '[' or ']' at the ends of a
** selection, '|' at an insertion point. */
void mark(std::string* line, int32_t offset, const Marks& marks)
{
    if (!marks.has) return;
    if (marks.begin == marks.end) {
        if (offset == marks.begin) *line += '|';
        return;
    }
    if (offset == marks.begin) *line += '[';
    if (offset == marks.end) *line += ']';
}

/* An element is shown on one line when text stands directly in it, or it
** is empty; otherwise each child element gets a line of its own.  The root
** (depth 0) holds the document's blocks: text typed straight into it gets
** lines of its own between them, rather than the whole document one line. */
bool showsInline(const SimNode& element, int depth)
{
    if (element.first == -1) return true;
    bool text = false, elements = false;
    for (int32_t child = element.first; child != -1; child = nodeAt(child).next) {
        if (nodeAt(child).id == 0) text = true;
        else elements = true;
    }
    return text && !(depth == 0 && elements);
}

void appendInline(std::string* line, int32_t first, const Marks& marks)
{
    for (int32_t index = first; index != -1; index = nodeAt(index).next) {
        const SimNode& n = nodeAt(index);
        if (n.id == 0) {
            int32_t at = simNodeOffset(index);
            for (size_t i = 0; i < n.text.size(); i++) {
                mark(line, at + (int32_t)i, marks);
                *line += n.text[i];
            }
            continue;
        }
        std::string definition = simDefinitionName(n.definition);
        int32_t begin = simNodeOffset(index);
        mark(line, begin, marks);
        *line += "<" + definition + ">";
        appendInline(line, n.first, marks);
        mark(line, begin + simNodeLength(index) - 1, marks);
        *line += "</" + definition + ">";
    }
}

std::string offsetColumn(int32_t offset)
{
    char column[16];
    snprintf(column, sizeof column, "%6d  ", offset);
    return column;
}

void appendBlocks(std::vector<std::string>* lines, int32_t first, int depth, const Marks& marks)
{
    std::string indent((size_t)depth * 2, ' ');
    for (int32_t index = first; index != -1;) {
        const SimNode& n = nodeAt(index);
        int32_t begin = simNodeOffset(index);
        std::string line = offsetColumn(begin) + indent;
        if (n.id == 0) {
            /* Text beside elements (an unstructured flow): its run of text. */
            line += "text: ";
            int32_t next = index;
            while (next != -1 && nodeAt(next).id == 0) next = nodeAt(next).next;
            std::string runs;
            for (int32_t t = index; t != next; t = nodeAt(t).next) {
                const SimNode& run = nodeAt(t);
                int32_t at = simNodeOffset(t);
                for (size_t i = 0; i < run.text.size(); i++) {
                    mark(&runs, at + (int32_t)i, marks);
                    runs += run.text[i];
                }
            }
            lines->push_back(line + runs);
            index = next;
            continue;
        }
        /* An insertion point in front of an element is between it and
        ** the one before: drawn on a line of its own, so it does not look
        ** like one inside the element (an empty one above all). */
        if (marks.has && marks.begin == marks.end && marks.begin == begin)
            lines->push_back(offsetColumn(begin) + indent + "|");
        else
            mark(&line, begin, marks);
        line += simDefinitionName(n.definition);
        int32_t endMarker = begin + simNodeLength(index) - 1;
        if (showsInline(n, depth)) {
            line += ": ";
            appendInline(&line, n.first, marks);
            mark(&line, endMarker, marks);
            lines->push_back(line);
        } else {
            lines->push_back(line);
            appendBlocks(lines, n.first, depth + 1, marks);
            std::string end;
            mark(&end, endMarker, marks);
            if (!end.empty()) lines->push_back(offsetColumn(endMarker) + indent + "  " + end);
        }
        index = n.next;
    }
}

Marks selectionMarks(SimDocument* doc)
{
    Marks marks{false, 0, 0};
    marks.has = simSelectionOffsets(doc, &marks.begin, &marks.end);
    return marks;
}

}  // namespace

std::vector<std::string> documentLines(int32_t docId)
{
    std::vector<std::string> lines;
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return lines;
    Marks marks = selectionMarks(doc);
    appendBlocks(&lines, doc->first, 0, marks);
    int32_t length = simFlowLength(doc);
    std::string end;
    mark(&end, length, marks);
    if (lines.empty()) lines.push_back(offsetColumn(0) + "(empty) " + end);
    else if (!end.empty()) lines.push_back(offsetColumn(length) + end);
    return lines;
}

std::string selectionText(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return "no document";
    Marks marks = selectionMarks(doc);
    if (!marks.has) return "no selection";
    if (marks.begin == marks.end) return "insertion point at " + std::to_string(marks.begin);
    return "selection " + std::to_string(marks.begin) + ".." + std::to_string(marks.end);
}

std::string documentHeading(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return "no document " + std::to_string(docId);
    std::string heading = doc->name + " (id " + std::to_string(docId);
    if (docId == simActiveDocument()) heading += ", active";
    heading += doc->visible ? ", shown" : ", hidden";
    return heading + ")";
}

void showDocument(int32_t docId, const std::string& note)
{
    sayLine("document " + documentHeading(docId) + (note.empty() ? "" : ": " + note));
    for (const std::string& line : documentLines(docId)) sayLine("  " + line);
    sayLine("  " + selectionText(docId));
}

int32_t pluginLibraryDocument(void)
{
    return openDocumentOfFile({"vorn.lib", "exprlib.tpl"});
}

int32_t pluginEditWindow(void)
{
    return openDocumentOfFile({"editor.tpl"});
}
