/* Rendering the simulated dialogs for the terminal. */
#include "hostsim/cli/dialog_view.h"

#include "hostsim/cli/line_words.h"
#include "hostsim/cli/shell.h"
#include "hostsim/model/host_resources.h"

namespace {

// Turns simulated dialogs into terminal text and finds the dialog a command means. The text is
// built from the inside out: dialogText writes a heading and adds itemText for each item, which in
// turn takes its kind from itemKindName and its greyed or withdrawn mark from itemState. The two
// lookups scan simDialogs.dialogs and settle ties by shownOrder. Nothing here prints or changes a
// dialog; callers get strings, or an id with 0 for no match.
const char* itemKindName(int kind)
{
    switch (kind) {
    case SIM_ITEM_BUTTON: return "button";
    case SIM_ITEM_LABEL:  return "label";
    case SIM_ITEM_LIST:   return "list";
    default:              return "item";
    }
}

/* "  (greyed)", "  (greyed, withdrawn)" or "". */
std::string itemState(const SimDialogItem& item)
{
    std::string state;
    if (!item.sensitive) state = "greyed";
    // An item that is withdrawn but still sensitive gives "  (withdrawn)", without the comma.
    if (!item.offered) state += state.empty() ? "withdrawn" : ", withdrawn";
    return state.empty() ? state : "  (" + state + ")";
}

/* One item's lines; numbers are right-aligned so the texts line up. */
std::string itemText(size_t number, const SimDialogItem& item, bool allLabels)
{
    std::string text = (number < 10 ? "   " : "  ") + std::to_string(number) + "  " + itemKindName(item.kind);
    if (item.kind != SIM_ITEM_LIST) {
        if (!item.text.empty()) text += " " + quotedText(item.text);
        return text + itemState(item);
    }
    text += itemState(item);
    if (item.labels.empty()) return text + ", empty";
    // A selection that is negative or past the last label counts as none, which keeps the index
    // into labels below in range.
    bool selected = item.selection >= 0 && item.selection < (int32_t)item.labels.size();
    if (!allLabels) {
        text += selected ? ", position " + std::to_string(item.selection) + " " +
                               quotedText(item.labels[(size_t)item.selection]) + " selected"
                         : std::string(", nothing selected");
        return text + ", its " + std::to_string(item.labels.size()) + " labels as before";
    }
    text += selected ? ", position " + std::to_string(item.selection) + " selected:" : ", nothing selected:";
    for (size_t i = 0; i < item.labels.size(); i++) {
        std::string position = std::to_string(i);
        // Pads to three columns: "7" gets two spaces, "12" one. Sizes are unsigned, so without the
        // test a four-digit position would make 3 - 4 wrap to a huge count.
        position.insert(0, position.size() < 3 ? 3 - position.size() : 0, ' ');
        text += std::string("\n       ") + ((int32_t)i == item.selection ? "> " : "  ") + position + "  " +
                quotedText(item.labels[i]);
    }
    return text;
}

}  // namespace

std::string dialogName(const SimDialog& dialog)
{
    return "dialog " + std::to_string(dialog.id) + " " + quotedText(dialog.title);
}

std::vector<std::string> dialogListLabels(const SimDialog& dialog)
{
    int32_t list = simDialogListItem(&dialog);
    return list < 0 ? std::vector<std::string>() : dialog.items[(size_t)list].labels;
}

std::string dialogText(const SimDialog& dialog, bool allLabels)
{
    std::string text = dialogName(dialog) + " (" + dialog.resource;
    if (dialog.shown) text += dialog.modal ? ", modal, shown" : ", modeless, shown";
    else text += ", not shown";
    text += ")";
    for (size_t i = 0; i < dialog.items.size(); i++) text += "\n" + itemText(i, dialog.items[i], allLabels);
    return text;
}

int32_t frontDialog(void)
{
    const SimDialog* front = nullptr;
    // Modal dialogs are passed over because act refuses direct actions on them.
    for (const SimDialog& dialog : simDialogs.dialogs)
        if (dialog.alive && dialog.shown && !dialog.modal && (front == nullptr || dialog.shownOrder > front->shownOrder))
            front = &dialog;
    return front != nullptr ? front->id : 0;
}

int32_t dialogNamed(const std::string& text)
{
    long number = 0;
    // Text that parses as a number is tried only as an id, so a dialog titled "12" cannot be
    // reached by that title.
    if (parseNumber(text, &number)) return simDialog((int32_t)number) != nullptr ? (int32_t)number : 0;
    const SimDialog* found = nullptr;
    for (const SimDialog& dialog : simDialogs.dialogs) {
        // Unlike frontDialog, this also accepts modal dialogs and ones not shown.
        if (!dialog.alive || !(sameName(text, dialog.resource) || sameName(text, dialog.title))) continue;
        if (found == nullptr || dialog.shownOrder > found->shownOrder) found = &dialog;
    }
    return found != nullptr ? found->id : 0;
}
