/*
 * Checks three value types: ToolInput, which names the tool that takes it, DocumentSource, which
 * compares by kind and content, and DocumentDescriptor, which holds a source among its fields. The
 * first test walks a table of inputs and expected tools, while the others build values in place
 * and compare them. The tests run without an application object.
 */
#include "AppContracts/DocumentDescriptor.h"
#include "AppContracts/DocumentSource.h"
#include "AppContracts/ToolInput.h"

#include <QTest>

using namespace AppContracts;
using CoreTypes::ToolKind;

class TestToolInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesToTools();
    void documentSourceEquality();
    void descriptorHoldsItsFields();
};

void TestToolInput::routesToTools()
{
    // Text and JsonText share json, and Uuid and Timestamp share generators, so the tool does not
    // tell which kind of input it came from. Utility is given its tool along with its text, and an
    // empty text still routes to units.
    const QList<std::pair<ToolInput, ToolKind>> table{
        {{ToolInput::Text{"{}"}}, ToolKind::json},
        {{ToolInput::JsonText{"{}"}}, ToolKind::json},
        {{ToolInput::Jwt{"a.b.c"}}, ToolKind::jwt},
        {{ToolInput::OpenAPISpec{"openapi: 3.0.0"}}, ToolKind::openAPI},
        {{ToolInput::Diff{"left", "right"}}, ToolKind::diff},
        {{ToolInput::LogLines{"line"}}, ToolKind::logs},
        {{ToolInput::CurlCommand{"curl x"}}, ToolKind::curl},
        {{ToolInput::Base64{"AA=="}}, ToolKind::base64},
        {{ToolInput::Uuid{"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}}, ToolKind::generators},
        {{ToolInput::Timestamp{QDateTime::fromSecsSinceEpoch(0)}}, ToolKind::generators},
        {{ToolInput::CryptoText{"secret"}}, ToolKind::crypto},
        {{ToolInput::Utility{ToolKind::regex, "anything"}}, ToolKind::regex},
        {{ToolInput::Utility{ToolKind::units, ""}}, ToolKind::units},
    };
    // A failed QCOMPARE leaves the test function, so the rows after the first mismatch are not
    // checked in that run.
    for (const auto &[input, tool] : table)
        QCOMPARE(input.tool(), tool);
}

void TestToolInput::documentSourceEquality()
{
    const DocumentSource a{DocumentSource::File{"a.json"}};
    QCOMPARE(a, DocumentSource{DocumentSource::File{"a.json"}});
    QVERIFY(a != DocumentSource{DocumentSource::File{"b.json"}});
    // Both are built without content, so only the kind can tell them apart.
    QVERIFY(DocumentSource{DocumentSource::Paste{}} != DocumentSource{DocumentSource::Generated{}});
    QCOMPARE(DocumentSource{DocumentSource::Paste{}}, DocumentSource{DocumentSource::Paste{}});
    QCOMPARE(DocumentSource{DocumentSource::Handoff{ToolKind::jwt}}, DocumentSource{DocumentSource::Handoff{ToolKind::jwt}});
    // The kind is the same here, so the tool inside has to take part in the comparison.
    QVERIFY(DocumentSource{DocumentSource::Handoff{ToolKind::jwt}} != DocumentSource{DocumentSource::Handoff{ToolKind::json}});
    QVERIFY(a != DocumentSource{DocumentSource::Paste{}});
}

void TestToolInput::descriptorHoldsItsFields()
{
    const CoreTypes::WorkspaceID id{QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")};
    // The fields are filled by position, so a change in their order must be followed here.
    DocumentDescriptor document{id, ToolKind::logs, "server.log", false, {DocumentSource::File{"server.log"}}};
    // The descriptor is changed after construction: the flag and the source must show the new
    // values below, while id and tool must stay as given.
    document.isDirty = true;
    document.source = {DocumentSource::Handoff{ToolKind::json}};
    QCOMPARE(document.id, id);
    QCOMPARE(document.tool, ToolKind::logs);
    QVERIFY(document.isDirty);
    QCOMPARE(document.source, DocumentSource{DocumentSource::Handoff{ToolKind::json}});
}

QTEST_APPLESS_MAIN(TestToolInput)
#include "tst_toolinput.moc"
