#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"

#include <memory>
#include <optional>

namespace DesktopWorkspace {

// One evaluation of the CSV screen: read the text (unless the table for the same text and
// options is already known), keep and order the rows, and write what Copy Output takes: the
// JSON view's text, or the table in view.
// The screen runs it itself for a small text and on the thread pool for a large one. Pure.
namespace QelCSVWork {

struct Key
{
    QString text;
    QelCSV::Options options;
    std::shared_ptr<const QelCSV::Table> known; // read from this text and these options
    QList<QelCSVFilter> filters;
    std::optional<QelCSVScreen::Sort> sort;
    QHash<int, bool> typeOverride;
    QSet<int> hidden;
    bool json = false;
};

struct Result
{
    std::shared_ptr<const QelCSV::Table> table;
    QString text; // what the table was read from
    QelCSV::Options options;
    QList<int> visible;
    QList<bool> numeric; // effective flags
    bool hasJSON = false;
    QString json;
    QList<QelCodeLine> jsonLines;
    QString tableText; // in the table view: the rows in view without the hidden columns
};

Result derive(const Key &key);

} // namespace QelCSVWork

} // namespace DesktopWorkspace
