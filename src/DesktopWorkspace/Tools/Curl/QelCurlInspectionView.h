#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelDataTable;
class QelPaneState;

// The curl tool's inspection area, the body of its output card: the empty state, the error
// view with its quote fix, or the selected tab (Params, Auth, Headers, Body, Options, Code)
// as tables, key-value lists and code. Everything comes from the model; the only writes are
// the model's view settings. The output card's find bar narrows every table, and the tab's
// text is recorded in the card for its copy and Ask AI actions. Main thread only.
class QelCurlInspectionView : public QWidget
{
    Q_OBJECT

public:
    enum class Content { empty, error, params, auth, headers, body, options, code };

    // One row of every inspection table.
    struct TableRow
    {
        int id = 0;
        QString key;
        QString value;
        QString description;
        bool secret = false;     // the value is drawn masked
        bool autoHeader = false; // a header curl adds by itself
        bool file = false;       // the value names a file sent as a multipart part
        std::optional<DesignSystem::CraftelDynamicColor> tint;
        bool operator==(const TableRow &) const = default;
    };

    // Body kinds, by their place in the Body tab's bar.
    enum BodyKind { noBody = 0, formData = 1, urlencoded = 2, raw = 3, binary = 4 };

    static Content content(const QelCurlModel &model);
    // The card's find query while it is searching; empty otherwise or without a card.
    static QString findQuery(const QelPaneState *pane);
    // Localised case-insensitive containment; an empty query passes everything.
    static bool passes(const QString &searchText, const QString &query);
    static bool isSensitiveQueryName(const QString &name);
    static bool isSensitiveHeaderName(const QString &name);

    static TableRow queryRow(const QelCurlModel::Row &row);
    static TableRow headerRow(const QelCurlModel::Row &row, qsizetype cookieCount);
    static TableRow autoHeaderRow(const QelCurlModel::AutoHeader &header);
    static TableRow optionRow(const QelCurlModel::OptionRow &option);
    static TableRow formRow(const QelCurlModel::Row &row, bool multipart);
    static BodyKind bodyKind(const QelCurlModel::Parsed &parsed);
    // The masked form a secret cell shows; "Bearer " stays readable.
    static QString maskedCell(const QString &value);
    // The text the card's copy and Ask AI take: the tab's text, its secrets masked as shown.
    static QString recordedText(const QelCurlModel &model);
    // A bordered inspection table of `rows` with the given column titles.
    static QWidget *table(const QList<TableRow> &rows, const QStringList &titles);

    explicit QelCurlInspectionView(QelCurlModel &model, QWidget *parent = nullptr);

    Content shownContent() const { return m_content; }
    QWidget *contentWidget() const { return m_widget; }
    // Builds the content again when anything it shows changed.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Key
    {
        quint64 revision = 0;
        Content content = Content::empty;
        bool hideAutoHeaders = false;
        bool showsRawBody = false;
        bool envSecrets = false;
        int codeTarget = 0;
        QString query;
        bool operator==(const Key &) const = default;
    };

    void attachPane();
    QWidget *build(Content content, const QString &query);
    QWidget *errorView();
    QWidget *paramsTab(const QString &query);
    QWidget *headersTab(const QString &query);
    QWidget *optionsTab(const QString &query);
    QWidget *bodyTab(const QString &query);
    QWidget *codeTab();
    void record();

    QelCurlModel &m_model;
    QPointer<QelPaneState> m_pane;
    QVBoxLayout *m_layout;
    QWidget *m_widget = nullptr;
    Content m_content = Content::empty;
    std::optional<Key> m_built;
};

} // namespace DesktopWorkspace
