#pragma once

#include <QString>

class QWidget;

namespace DesktopWorkspace {

class QelCurlModel;

// The Body and Code tabs of the curl inspection: what the request would send (its kind, the
// body formatted or as written, its form fields and file parts) and the request as code for
// one of seven targets. They write only the model's raw-body, secrets-from-env and target
// settings. Main thread only.
namespace QelCurlBodyCodeTabs {

// The Body tab; `query` narrows the form table, never the body text.
QWidget *bodyTab(QelCurlModel &model, const QString &query);
QWidget *codeTab(QelCurlModel &model);

} // namespace QelCurlBodyCodeTabs

} // namespace DesktopWorkspace
