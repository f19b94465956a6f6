/*
 * Builds the level picker and the Rules chip, and writes each choice straight to the model. The
 * widgets are not the source of truth: a choice changes the model, whose change signal runs
 * refresh, which sets the picker, the chip and the input toggle from the model again. The Rules
 * menu is cleared and refilled each time it is about to open, so its entries show that moment, and
 * the actions carry their own copies of what they act on. A problem picked there becomes a search,
 * through the pane's find text when there is a pane.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"

#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>

namespace DesktopWorkspace {

// These texts are also the values handed to setLevel and looked up by levelIndex, so rewording one
// changes the level the model receives, not just the label.
const QStringList &QelLogOutputControls::levels()
{
    static const QStringList all{QStringLiteral("All"), QStringLiteral("Error"), QStringLiteral("Warn"),
                                 QStringLiteral("Info"), QStringLiteral("Debug")};
    return all;
}

const QStringList &QelLogOutputControls::levelIcons()
{
    // Matched to levels() by position, so both lists need the same length and order.
    static const QStringList all{QStringLiteral("select_all"), QStringLiteral("error"), QStringLiteral("warning"),
                                 QStringLiteral("info"), QStringLiteral("bug_report")};
    return all;
}

const QStringList &QelLogOutputControls::orderTitles()
{
    // Looked up by the number of a QelLogOrder value, so the titles must stand in the order of
    // that enum.
    static const QStringList all{QStringLiteral("As written"), QStringLiteral("Oldest first"),
                                 QStringLiteral("Newest first")};
    return all;
}

int QelLogOutputControls::levelIndex(const QString &level)
{
    // indexOf gives -1 for an unknown level, which becomes 0, the "All" segment. The comparison is
    // case-sensitive, so "error" also lands on 0 while "Error" gives 1.
    return std::max(0, int(levels().indexOf(level)));
}

QString QelLogOutputControls::rulesTitle(int enabledRules)
{
    if (enabledRules < 1)
        return QStringLiteral("Rules");
    return QStringLiteral("Rules \u00b7 ") + QString::number(enabledRules);
}

// The model is held by reference and must outlive these controls; the pane may be null or be
// destroyed earlier.
QelLogOutputControls::QelLogOutputControls(QelLogModel &model, QelPaneState *pane, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pane(pane)
    , m_actions(std::move(actions))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The toggle only ever opens the input. Once it is open, refresh hides the toggle and its
    // separator, so closing has to happen elsewhere.
    m_inputToggle = new QelPanelToggle(QStringLiteral("input"), false, [this] { m_model.setInputOpen(true); });
    m_inputToggle->setObjectName(QStringLiteral("logs.showInput"));
    row->addWidget(m_inputToggle);
    m_inputSeparator = new QelBarSeparator;
    row->addWidget(m_inputSeparator);
    // The picker reports an index, which is turned back into the level's text; an index outside
    // the list falls back to "All".
    m_levels = qelSegT(levels(), levelIndex(model.level()),
                       [this](int index) { m_model.setLevel(levels().value(index, levels().first())); }, levelIcons());
    m_levels->setObjectName(QStringLiteral("logs.level"));
    row->addWidget(m_levels);
    row->addWidget(new QelBarSeparator);
    m_rules = new QelPopupChip(rulesTitle(model.enabledRuleCount()), QStringLiteral("rule"), false);
    m_rules->setObjectName(QStringLiteral("logs.rules"));
    connect(m_rules->menu(), &QMenu::aboutToShow, this, [this] { fillRulesMenu(m_rules->menu()); });
    row->addWidget(m_rules);

    connect(&m_model, &QelModel::changed, this, &QelLogOutputControls::refresh);
    refresh();
}

void QelLogOutputControls::refresh()
{
    const bool closed = !m_model.inputOpen();
    m_inputToggle->setVisible(closed);
    m_inputSeparator->setVisible(closed);
    m_levels->setSelected({levelIndex(m_model.level())});
    m_rules->setTitle(rulesTitle(m_model.enabledRuleCount()));
    // The chip is lit for filters, a trace or an order other than as written. Enabled rules do not
    // light it; they show as the number in its title.
    m_rules->setOn(!m_model.filters().isEmpty() || m_model.trace() || m_model.order() != QelLogOrder::written);
}

void QelLogOutputControls::fillRulesMenu(QMenu *menu)
{
    // The same menu object is used for each opening, so without this the entries would pile up.
    menu->clear();
    // Used only while the menu is being filled. A newer projection may be published while the menu
    // is open, so the actions below capture values and never this reference.
    const QelLogModel::Projection &projection = m_model.projection();
    menu->addAction(QStringLiteral("Edit Rules\u2026"), this, [this] {
        // Calling an empty std::function throws, so without a handler the entry does nothing.
        if (m_actions.showRules)
            m_actions.showRules();
    });

    if (!m_model.rules().isEmpty()) {
        menu->addSection(QStringLiteral("Rules \u00b7 first match wins"));
        for (const QelLogRule &rule : m_model.rules()) {
            // The number comes from the newest projection's counts; a rule that has none there
            // shows 0.
            QAction *toggle = menu->addAction(rule.name + QStringLiteral("  (")
                                              + formatGroupedCount(m_model.matchCount(rule.id)) + u')');
            toggle->setCheckable(true);
            // The check mark is set before toggled is connected; the other way round, merely
            // opening the menu would send the rules back to the model.
            toggle->setChecked(rule.isEnabled);
            connect(toggle, &QAction::toggled, this, [this, id = rule.id](bool on) {
                // The rule is looked up by id in the model's present list, not by its position
                // when the menu was filled. If it has been removed since, the click changes
                // nothing.
                QList<QelLogRule> rules = m_model.rules();
                for (QelLogRule &candidate : rules) {
                    if (candidate.id == id) {
                        candidate.isEnabled = on;
                        m_model.setRules(rules);
                        return;
                    }
                }
            });
        }
    }
    menu->addSeparator();

    QMenu *order = menu->addMenu(QStringLiteral("Order"));
    // The group is exclusive, so checking one order unchecks the other.
    auto *orders = new QActionGroup(order);
    for (QelLogOrder value : QelLogOrders::allCases) {
        QAction *option = order->addAction(orderTitles().value(int(value)));
        option->setCheckable(true);
        option->setChecked(m_model.order() == value);
        orders->addAction(option);
        // Connected to triggered, not toggled: toggled would also fire for the option that loses
        // its check mark.
        connect(option, &QAction::triggered, this, [this, value] { m_model.setOrder(value); });
    }

    if (!projection.fields.isEmpty()) {
        // Both submenus list the same fields and values and differ only in the operator. A field
        // named host with 40 entries appears as "host  (40)", and picking its value a1 under
        // "Hide" applies the filter host, notEquals, a1.
        const auto addFilterMenu = [&](const QString &title, QelLogFieldFilter::Operator op) {
            QMenu *filters = menu->addMenu(title);
            for (const QelLogFieldSummary &field : projection.fields) {
                QMenu *values = filters->addMenu(field.name + QStringLiteral("  (") + QString::number(field.entries) + u')');
                for (const QelLogFieldSummary::Value &value : field.values) {
                    values->addAction(value.text + QStringLiteral("  (") + QString::number(value.count) + u')', this,
                                      [this, filter = QelLogFieldFilter{field.name, op, value.text}] {
                                          m_model.applyFilter(filter);
                                      });
                }
            }
        };
        addFilterMenu(QStringLiteral("Show only"), QelLogFieldFilter::Operator::equals);
        addFilterMenu(QStringLiteral("Hide"), QelLogFieldFilter::Operator::notEquals);
    }

    if (!projection.insights.groups.isEmpty()) {
        QMenu *problems = menu->addMenu(QStringLiteral("Top problems"));
        for (const QelLogInsights::Group &group : projection.insights.groups) {
            problems->addAction(QString::number(group.count) + QStringLiteral("\u00d7  ") + group.pattern, this,
                                [this, sample = group.sample] {
                                    // The trace is dropped first, or the search would stay limited
                                    // to the entries of that one trace. The entry is labelled with
                                    // the group's pattern, but the text searched for is its
                                    // sample.
                                    m_model.setTrace(std::nullopt);
                                    // With a pane the sample goes in as find text, and
                                    // QelLogOutput::findQueryChanged hands it to the model, so the
                                    // find bar shows what is being searched. Without a pane
                                    // nothing would carry it over, so the model is set directly.
                                    if (m_pane) {
                                        if (!m_pane->searching())
                                            m_pane->setSearching(true);
                                        m_pane->setFindQuery(sample);
                                    } else {
                                        m_model.setQuery(sample);
                                    }
                                });
        }
    }

    // The model keeps the trace apart from the filter list, so either one alone brings up this
    // section, and the trace is removed by setting it to null rather than through removeFilter.
    if (!m_model.filters().isEmpty() || m_model.trace()) {
        menu->addSection(QStringLiteral("Active filters"));
        for (const QelLogFieldFilter &filter : m_model.filters()) {
            menu->addAction(QStringLiteral("Remove ") + filter.id(), this,
                            [this, filter] { m_model.removeFilter(filter); });
        }
        if (const std::optional<QString> trace = m_model.trace()) {
            menu->addAction(QStringLiteral("Remove trace_id=") + *trace, this,
                            [this] { m_model.setTrace(std::nullopt); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Add Files\u2026"), this, [this] {
        if (m_actions.chooseFiles)
            m_actions.chooseFiles();
    });
}

} // namespace DesktopWorkspace
