#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class EmptyState;
class ToolBadge;
class ToolCard;
class ToolPrimaryAction;
class ToolSecondaryAction;
class ToolSegmented;
class ToolStatus;
}
namespace NativeEditor {
class EditableCodeView;
class ReadOnlyCodeView;
}

namespace JWTFeature {

class JWTClaimsTable;
class JWTHeaderGrid;
class JWTLifetimeBar;
class JWTSegmentBar;
class JWTToolState;

// The JWT screen: the token editor with its segment bar and lifetime on the left; the header
// members, the claims as a table or indented JSON and the HS256 check on the right. It asks the
// state for a decoding whenever the token or the secret changes (a large token's arrives from
// the pool, and the screen is drawn again then). The host owns the state and the token text, bound through the token property.
class JWTToolView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)

public:
    JWTToolView(JWTToolState &state, AppContracts::ClipboardService &clipboard, const QString &token = {},
                std::function<void(const QString &)> onCopyPayload = {}, QWidget *parent = nullptr);

    QString token() const { return m_token; }
    void setToken(const QString &token);

    // "Paste": the clipboard's text replaces the token, unchanged; no text changes nothing.
    void paste();
    // "Decode": asks for the status line of a token that does not decode.
    void decode();

    // The status line's text, empty while it is hidden.
    QString statusText() const;
    // Kept for the host; no control calls it.
    const std::function<void(const QString &)> &onCopyPayload() const { return m_onCopyPayload; }

    NativeEditor::EditableCodeView *editor() const { return m_editor; }
    JWTSegmentBar *segmentBar() const { return m_segments; }
    DesignSystem::ToolStatus *status() const { return m_status; }
    DesignSystem::ToolCard *lifetimeCard() const { return m_lifetimeCard; }
    DesignSystem::ToolBadge *lifetimeBadge() const { return m_lifetimeBadge; }
    JWTLifetimeBar *lifetimeBar() const { return m_lifetimeBar; }
    // "Issued", "Now" and "Expires" values.
    QList<QLabel *> stamps() const { return m_stamps; }
    DesignSystem::ToolCard *headerCard() const { return m_headerCard; }
    JWTHeaderGrid *headerGrid() const { return m_headerGrid; }
    DesignSystem::ToolCard *payloadCard() const { return m_payloadCard; }
    DesignSystem::ToolSegmented *payloadPicker() const { return m_payloadPicker; }
    DesignSystem::EmptyState *payloadEmpty() const { return m_payloadEmpty; }
    JWTClaimsTable *claimsTable() const { return m_claims; }
    NativeEditor::ReadOnlyCodeView *payloadCode() const { return m_payloadCode; }
    QWidget *payloadContent() const;
    DesignSystem::ToolBadge *signatureBadge() const { return m_signatureBadge; }
    QLineEdit *secretField() const { return m_secret; }

Q_SIGNALS:
    void tokenChanged(const QString &token);

private:
    QWidget *buildActions();
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    void refresh();
    void refreshPayload(bool decoded, const QString &prettyPayload);

    JWTToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    QString m_token;
    std::function<void(const QString &)> m_onCopyPayload;

    NativeEditor::EditableCodeView *m_editor = nullptr;
    JWTSegmentBar *m_segments = nullptr;
    DesignSystem::ToolStatus *m_status = nullptr;
    DesignSystem::ToolCard *m_lifetimeCard = nullptr;
    DesignSystem::ToolBadge *m_lifetimeBadge = nullptr;
    JWTLifetimeBar *m_lifetimeBar = nullptr;
    QList<QLabel *> m_stamps;
    DesignSystem::ToolCard *m_headerCard = nullptr;
    JWTHeaderGrid *m_headerGrid = nullptr;
    DesignSystem::ToolCard *m_payloadCard = nullptr;
    DesignSystem::ToolSegmented *m_payloadPicker = nullptr;
    QStackedWidget *m_payloadStack = nullptr;
    DesignSystem::EmptyState *m_payloadEmpty = nullptr;
    JWTClaimsTable *m_claims = nullptr;
    NativeEditor::ReadOnlyCodeView *m_payloadCode = nullptr;
    QString m_shownPayload;
    std::optional<quint64> m_claimsSerial; // the decoding whose claims the table holds
    DesignSystem::ToolCard *m_signatureCard = nullptr;
    DesignSystem::ToolBadge *m_signatureBadge = nullptr;
    QLineEdit *m_secret = nullptr;
};

} // namespace JWTFeature
