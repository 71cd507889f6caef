#pragma once
// The club's staff as the sign-in screen lists them (the `staff` list of
// GET /api/auth/club/<club>).

#include <QList>
#include <QString>

#include <optional>

struct StaffMember {
    qint64 id = 0;
    QString name;
    QString roleLabel;
    std::optional<qint64> photoId; // the face the sign-in list shows
    bool operator==(const StaffMember &) const = default;

    // The list of an answer; throws TypeError for a malformed one.
    static QList<StaffMember> listFromJson(const QJsonValue &answer);
};
