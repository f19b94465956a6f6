#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace DesignSystem {
class LibraryButton;
}

namespace LogFeature {

class LogToolState;

// The header of the entries card: the entry count, one chip for each of the three most
// important levels, the search, and a menu of format, level, searched field, stack-trace
// filter and columns. Every control reads or writes the state.
class LogFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit LogFilterBar(LogToolState &state, QWidget *parent = nullptr);

    // The level words that get a chip: the snapshot's words in level order, at most three.
    static QStringList chipLevels(const QStringList &levels);
    // "ERROR" reads "Error".
    static QString capitalised(const QString &word);

    QString countText() const;
    QList<QWidget *> chips() const { return m_chips; }
    QLineEdit *searchField() const { return m_search; }
    // The menu as it is built when opened.
    void fillMenu(QMenu &menu);

private:
    void rebuildChips();
    void refresh();

    LogToolState &m_state;
    QLabel *m_count = nullptr;
    QWidget *m_progress = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<QWidget *> m_chips;
    QLineEdit *m_search = nullptr;
    DesignSystem::LibraryButton *m_clearSearch = nullptr;
};

} // namespace LogFeature
