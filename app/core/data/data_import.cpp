/*
 * Reads the import's source counts and run results, posts a dry or real run, and words the outcome
 * for the sheet. Loading and running use the same path but different answers: the GET gives
 * readiness and source counts, the POST gives one result per section. Source counts are kept as
 * display text, while result counts are integers. The text helpers work on the parsed structs
 * alone and make no requests.
 */
#include "core/data/data_import.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// A value the back end names and the sheet only shows: a text as it is, a
// number or a flag written out; a list or an object is no name.
QString shownValue(const JsonReader &r, const char *key, const QString &absent)
{
    const QJsonValue v = r.object().value(QLatin1String(key));
    const QString field = r.path() + QLatin1Char('.') + QLatin1String(key);
    // A missing key and an explicit null both give the caller's placeholder; a list or an object
    // throws with the field's path.
    switch (v.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return absent;
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below this bound are exact in a double and fit qint64. Going through the
        // integer prints 1500000 in full, where the double overload would give "1.5e+06".
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    default:
        throw TypeError(field + QStringLiteral(": не текст"));
    }
}

} // namespace

ImportCounts ImportCounts::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/import"));
    ImportCounts out;
    out.ready = json.flag("ready");
    const JsonReader s = json.object("source");
    const QString none = QStringLiteral("—");
    // Values are matched to ImportSource's members by position, so the order here must follow
    // their declaration.
    out.source = {shownValue(s, "employees", none), shownValue(s, "closedShifts", none),
                  shownValue(s, "payments", none),  shownValue(s, "invoices", none),
                  shownValue(s, "wages", none),     shownValue(s, "tasks", none)};
    return out;
}

ImportRun ImportRun::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/import"));
    ImportRun out;
    for (const JsonReader &r : json.objects("results")) {
        ImportResult res;
        res.section = shownValue(r, "section", QString());
        res.label = shownValue(r, "label", QString());
        res.added = r.integer("added");
        res.skipped = r.integer("skipped");
        res.total = r.integer("total");
        res.notes = r.texts("notes");
        out.results << res;
    }
    return out;
}

namespace DataImport {

QString sourceLine(const ImportSource &s)
{
    // All six values go into one arg call, so a "%1" inside a value is not taken for a
    // placeholder.
    return QStringLiteral("В текущей Tillora: сотрудников %1, закрытых смен %2, оплат %3, квитанций %4, зарплат %5, "
                          "задач %6.")
        .arg(s.employees, s.closedShifts, s.payments, s.invoices, s.wages, s.tasks);
}

QString countsText(const ImportResult &r, bool dryRun)
{
    return (dryRun ? QStringLiteral("перенесётся ") : QStringLiteral("перенесено ")) + QString::number(r.added)
           + QStringLiteral(" · пропуск ") + QString::number(r.skipped) + QStringLiteral(" · всего ")
           + QString::number(r.total);
}

QStringList noteLines(const ImportResult &r)
{
    QStringList out;
    // Exactly maxNotes notes are listed with no tail; three more than that add a last line ending
    // in 3.
    for (qsizetype i = 0; i < r.notes.size() && i < maxNotes; ++i)
        out << QStringLiteral("· ") + r.notes.at(i);
    if (r.notes.size() > maxNotes)
        out << QStringLiteral("· и ещё ") + QString::number(r.notes.size() - maxNotes);
    return out;
}

QCoro::Task<ImportCounts> loadCounts()
{
    co_return ImportCounts::fromJson(co_await apiProvider().get(QStringLiteral("/api/import")));
}

QCoro::Task<ImportRun> postRun(bool dryRun)
{
    // The same flag should go to countsText, since the parsed run does not record whether it was
    // dry.
    const QJsonObject body{{QStringLiteral("dryRun"), dryRun}};
    co_return ImportRun::fromJson(co_await apiProvider().post(QStringLiteral("/api/import"), QJsonValue(body)));
}

} // namespace DataImport
