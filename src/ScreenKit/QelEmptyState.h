#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace DesignSystem {
class LibraryIconView;
}

namespace DesktopWorkspace {

class QelPushButton;

// What a tool's result area shows when there is nothing to show: a large glyph, a title, an
// optional explanation and the buttons that get the user going ("Paste", then "Open File…", or
// "Load sample" where no open action is installed). The paste and open actions come from the
// environment and are read again at every refresh() (and whenever the state is shown). The
// failure form is red and has no buttons.
class QelEmptyState : public QWidget
{
    Q_OBJECT

public:
    // `buttons`, when given, replaces the standard buttons; the state takes ownership.
    QelEmptyState(const QString &symbol, const QString &title, const QString &detail = {},
                  std::function<void()> onSample = {}, bool isError = false, QWidget *buttons = nullptr,
                  QWidget *parent = nullptr);

    static QelEmptyState *failure(const QString &title, const QString &detail, const QString &symbol = QStringLiteral("error"),
                                  QWidget *parent = nullptr);

    bool isError() const { return m_isError; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    DesignSystem::LibraryIconView *glyph() const { return m_glyph; }
    // The standard buttons now shown, in order (empty with `buttons` or in the failure form).
    QList<QelPushButton *> standardButtons() const;
    bool showsButtonRow() const;

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_isError;
    std::function<void()> m_onSample;
    QPointer<QWidget> m_buttons;
    DesignSystem::LibraryIconView *m_glyph;
    QLabel *m_title;
    QLabel *m_detail = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
};

} // namespace DesktopWorkspace
