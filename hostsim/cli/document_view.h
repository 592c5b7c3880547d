/* A document as a person reads it at the terminal: one line per block
** element, indented by depth, with its offset in the flow; elements inside
** text shown as <Def>...</Def>; the selection marked with [ and ], an
** insertion point with |. */
#ifndef TESSIVAR_HOSTSIM_CLI_DOCUMENT_VIEW_H
#define TESSIVAR_HOSTSIM_CLI_DOCUMENT_VIEW_H

#include <stdint.h>

#include <string>
#include <vector>

/* The lines of the document's content; an empty document gives "(empty)". */
std::vector<std::string> documentLines(int32_t docId);

/* "insertion point at 45", "selection 17..33", or "no selection". */
std::string selectionText(int32_t docId);

/* The document's name, id and how it is shown. */
std::string documentHeading(int32_t docId);

/* Heading, content lines, selection: what `show` prints.  A note ("shown
** now") follows the heading. */
void showDocument(int32_t docId, const std::string& note = std::string());

/* The plug-in's own documents, known by their files: its library (vorn.lib,
** or the exprlib.tpl it was read from) and its edit window (editor.tpl);
** 0 when it has none open. */
int32_t pluginLibraryDocument(void);
int32_t pluginEditWindow(void);

#endif
