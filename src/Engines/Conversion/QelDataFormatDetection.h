#pragma once

#include "Engines/Conversion/QelDataFormat.h"

#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// How QelDataFormat::detect decides: the one detection's verdict where it names a format the
// converter reads, else the converter's own guess; YAML when nothing else fits.
namespace QelDataFormatDetection {

// The format of the one detection's verdict, where the converter reads its kind: JSON (and
// broken JSON, which the JSON reader then explains), JSON Schema, JSON logs, XML, YAML,
// Compose and Kubernetes YAML, TOML. Nothing for every other kind.
std::optional<QelDataFormat> detected(QStringView text);
// The converter's own guess, for the texts the detection gives to another tool or to none.
QelDataFormat guess(QStringView text);
// Whether every content line is a logfmt line and none reads as TOML: what detect answers
// logfmt for, without asking the one detection.
bool isLogfmt(QStringView text);

} // namespace QelDataFormatDetection

} // namespace DesktopWorkspace
