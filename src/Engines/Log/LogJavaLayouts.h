#pragma once

#include <QStringView>

#include <optional>

namespace LogFeature {

// The parts of Spring Boot's layout after its level: "4242 --- [app] [thread] logger : message",
// the application's brackets written since Spring Boot 3.2.
struct SpringBootParts
{
    QStringView pid;
    QStringView thread;
    QStringView logger;
    QStringView message;
};

// Read by hand: every line of such a log comes here.
std::optional<SpringBootParts> springBootParts(QStringView text);

// The parts of logback's and log4j's default layout after its time:
// "[thread] LEVEL logger - message", or with the diagnostic context before the dash:
// "[thread] LEVEL logger [traceId=… userId=…] - message".
struct ThreadLayoutParts
{
    QStringView thread;
    QStringView level;
    QStringView logger;
    QStringView context; // inside its brackets, as written
    QStringView message;
};

// `text` starts at the thread's bracket; the level is one of TRACE, DEBUG, INFO, NOTICE, WARN,
// WARNING, ERROR, CRITICAL and FATAL as written in capitals.
std::optional<ThreadLayoutParts> threadLayoutParts(QStringView text);

// The parts log4j's "%p [%t] %c - %m" layout writes after its level: "[thread] logger - message",
// or "[thread] logger: message". The logger is one word.
struct ThreadLoggerParts
{
    QStringView thread;
    QStringView logger;
    QStringView message;
};

std::optional<ThreadLoggerParts> threadLoggerParts(QStringView text);

} // namespace LogFeature
