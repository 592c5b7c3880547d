/* Documents as XML (hostsim/FORMAT.md): reading, writing, and the files
** behind them in the sandbox. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <pugixml.hpp>

#include "hostsim/model/host_disk.h"
#include "hostsim/model/host_documents.h"
#include "hostsim/model/host_errors.h"
#include "hostsim/model/host_state.h"
#include "hostsim/platform/sim_charset.h"
#include "hostsim/platform/sim_sandbox.h"

namespace {

const unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) *error = message;
    return false;
}

bool whitespaceOnly(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

/* The file being read, for telling where a fault stands. */
struct Source {
    const char* text;
    size_t      size;
};

/* A text of the file (UTF-8) in the host's character set; a character the
** set lacks makes the file unreadable, with the line that holds it. */
bool hostText(const Source& source, pugi::xml_node at, const char* utf8, std::string* out,
              std::string* error)
{
    SimCharsetProblem problem{0, 0};
    if (simHostFromUtf8(utf8, out, &problem)) return true;
    ptrdiff_t offset = at.offset_debug();
    size_t end = offset < 0 ? 0 : std::min((size_t)offset, source.size);
    long line = 1 + (long)std::count(source.text, source.text + end, '\n') +
                (long)std::count(utf8, utf8 + problem.offset, '\n');
    return fail(error, "line " + std::to_string(line) + ": " + simCharsetProblemText(problem));
}

/* Text that is only whitespace is layout, unless it stands in <text>. */
bool loadContent(const Source& source, SimDocument* doc, int32_t docIndex, pugi::xml_node parent,
                 int32_t container, std::string* error)
{
    std::string text;
    for (pugi::xml_node child : parent.children()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (whitespaceOnly(child.value())) break;
            if (!hostText(source, child, child.value(), &text, error)) return false;
            simAppendNode(doc, container, false, 0, text);
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            break;
        case pugi::node_element: {
            if (strcmp(child.name(), "text") == 0) {
                pugi::xml_node run = child.first_child();
                if (!hostText(source, run ? run : child, child.child_value(), &text, error)) return false;
                simAppendNode(doc, container, false, 0, text);
                break;
            }
            if (strcmp(child.name(), "element") != 0)
                return fail(error, std::string("unknown element <") + child.name() + ">");
            const char* definition = child.attribute("def").value();
            if (definition[0] == 0) return fail(error, "<element> without a def attribute");
            if (!hostText(source, child, definition, &text, error)) return false;
            int32_t element = simAppendNode(doc, container, true, simDefinitionFor(docIndex, text),
                                            std::string());
            if (!loadContent(source, doc, docIndex, child, element, error)) return false;
            break;
        }
        default:
            return fail(error, "unexpected XML node");
        }
    }
    return true;
}

/* A flow holds one root element, or text only, or nothing. */
bool flowShapeValid(SimDocument* doc, std::string* error)
{
    int elements = 0, texts = 0;
    for (int32_t child = doc->first; child != -1; child = simDocs.nodes[(size_t)child].next)
        (simDocs.nodes[(size_t)child].id != 0 ? elements : texts)++;
    if (elements > 1) return fail(error, "a flow holds more than one root element");
    if (elements == 1 && texts > 0) return fail(error, "a flow holds text beside its root element");
    return true;
}

bool loadDocument(const char* text, size_t size, int32_t docIndex, std::string* error)
{
    /* Each node stands between two tags at most: room for them all at once
    ** spares a large document the copies of a growing arena. */
    simReserveNodes((size_t)std::count(text, text + size, '<'));
    pugi::xml_document xml;
    pugi::xml_parse_result parsed = xml.load_buffer(text, size, parseOptions, pugi::encoding_utf8);
    if (!parsed) return fail(error, std::string("XML: ") + parsed.description());
    pugi::xml_node root = xml.document_element();
    if (strcmp(root.name(), "document") != 0) return fail(error, "the root is not <document>");
    SimDocument* doc = &simDocs.documents[(size_t)docIndex];
    Source source{text, size};
    std::string name;
    int flows = 0;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) {
            if (child.type() == pugi::node_pcdata) return fail(error, "text outside the flow");
            continue;
        }
        if (strcmp(child.name(), "definitions") == 0) {
            for (pugi::xml_node definition : child.children("definition")) {
                const char* written = definition.attribute("name").value();
                if (written[0] == 0) return fail(error, "<definition> without a name");
                if (!hostText(source, definition, written, &name, error)) return false;
                simDefinitionFor(docIndex, name);
            }
        } else if (strcmp(child.name(), "flow") == 0) {
            if (++flows > 1) return fail(error, "more than one <flow>");
            if (!loadContent(source, doc, docIndex, child, -1, error)) return false;
        } else {
            return fail(error, std::string("unknown element <") + child.name() + ">");
        }
    }
    if (flows == 0) return fail(error, "no <flow>");
    return flowShapeValid(doc, error);
}

void saveContent(int32_t child, pugi::xml_node parent)
{
    for (; child != -1; child = simDocs.nodes[(size_t)child].next) {
        const SimNode& n = simDocs.nodes[(size_t)child];
        if (n.id == 0) {
            /* whitespace alone would read back as layout: keep it in <text> */
            std::string text = simHostToUtf8(n.text);
            if (whitespaceOnly(n.text)) parent.append_child("text").text().set(text.c_str());
            else parent.append_child(pugi::node_pcdata).set_value(text.c_str());
        } else {
            pugi::xml_node element = parent.append_child("element");
            element.append_attribute("def").set_value(simHostToUtf8(simDefinitionName(n.definition)).c_str());
            saveContent(n.first, element);
        }
    }
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append((const char*)data, size); }
};

/* The initial selection: an insertion point at the start of the content. */
void placeStartSelection(SimDocument* doc)
{
    if (doc->first == -1) return;
    bool structured = simDocs.nodes[(size_t)doc->first].id != 0;
    int32_t at = structured ? 1 : 0;
    doc->selection = SimSelection{SIM_SEL_TEXT, at, at, ElementRange{}};
}


int32_t openFrom(const std::string& text, const std::string& name, bool visible, int32_t* code,
                 std::string* error)
{
    int32_t index = simNewDocument(name);
    if (!loadDocument(text.data(), text.size(), index, error)) {
        simCloseDocument(simDocs.documents[(size_t)index].id);
        if (code != nullptr) *code = SIM_ERR_BAD_FILE;
        return 0;
    }
    SimDocument* doc = &simDocs.documents[(size_t)index];
    simIndexPositions(doc);
    doc->visible = visible ? 1 : 0;
    placeStartSelection(doc);
    doc->savedVersion = doc->version;
    if (code != nullptr) *code = SIM_OK;
    return doc->id;
}

}  // namespace

std::string simDocumentXml(int32_t docId)
{
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return std::string();
    pugi::xml_document xml;
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = xml.append_child("document");
    pugi::xml_node definitions = root.append_child("definitions");
    for (int32_t id : doc->definitions)
        definitions.append_child("definition").append_attribute("name").set_value(
            simHostToUtf8(simDefinitionName(id)).c_str());
    saveContent(doc->first, root.append_child("flow"));
    StringWriter writer;
    xml.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

int32_t simOpenDocumentXml(const std::string& xml, const std::string& name, std::string* error)
{
    return openFrom(xml, name, true, nullptr, error);
}

int32_t simOpenDocumentFile(const std::string& windowsPath, bool visible, int32_t* code,
                            std::string* error)
{
    std::string path, contents;
    if (!simMapPath(windowsPath.c_str(), &path) || !simReadHostFile(path, &contents)) {
        if (code != nullptr) *code = SIM_ERR_NO_FILE;
        if (error != nullptr) *error = "cannot read " + windowsPath;
        return 0;
    }
    return openFrom(contents, windowsPath, visible, code, error);
}

int32_t simSaveDocumentFile(int32_t docId, const std::string& windowsPath)
{
    static int temporaries;   /* makes each temporary name unique in this process */
    SimDocument* doc = simDocument(docId);
    if (doc == nullptr) return SIM_ERR_BAD_ID;
    std::string path;
    if (!simMapPath(windowsPath.c_str(), &path)) return SIM_ERR_NO_FILE;
    std::string text = simDocumentXml(docId);
    std::string temporary = path + ".tmp-" + std::to_string((long)getpid()) + "-" +
                            std::to_string(++temporaries);
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr) return SIM_ERR_WRITE_FAILED;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = fclose(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        return SIM_ERR_WRITE_FAILED;
    }
    doc->name = windowsPath;
    doc->savedVersion = doc->version;
    return SIM_OK;
}
