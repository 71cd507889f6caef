#include "core/data/staff.h"

#include "core/json_reader.h"

QList<StaffMember> StaffMember::listFromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/auth/club"));
    QList<StaffMember> out;
    for (const JsonReader &e : json.objects("staff")) {
        // Without an id nobody can sign in as them.
        out << StaffMember{e.requiredInteger("id"), e.text("name"), e.text("roleLabel"), e.optInteger("photoId")};
    }
    return out;
}
