#pragma once
// The code of a club created by sign-up in this run, handed from the sign-up
// page to the main frame's first frame, which takes it once. Never stored on
// the device: the notice shows once, in the run that created the club.

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class ClubCreated : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void put(const QString &code) { _code = code; }
    std::optional<QString> peek() const { return _code; }
    // The code, once; empty afterwards.
    std::optional<QString> take() { return std::exchange(_code, std::nullopt); }

private:
    std::optional<QString> _code;
};

ClubCreated &clubCreated();
