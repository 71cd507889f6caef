#pragma once
// The transfer of a club's data from the previous generation of the product
// (GET and POST /api/import), owned by purchasing and opened for the owner
// from the settings. The back end reads the old data, writes what is missing
// and skips what it wrote before; the client only counts, tries and runs it
// and lists the outcome section by section. Nothing is cached: each opening
// of the sheet reads the counts once.

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// What the previous generation holds, as received (numbers or texts).
struct ImportSource {
    QString employees, closedShifts, payments, invoices, wages, tasks;
    bool operator==(const ImportSource &) const = default;
};

struct ImportCounts {
    bool ready = false; // the back end can read the old data
    ImportSource source;

    // Throws TypeError for a malformed answer.
    static ImportCounts fromJson(const QJsonValue &answer);
    bool operator==(const ImportCounts &) const = default;
};

struct ImportResult {
    QString section; // names the result's line
    QString label;
    qint64 added = 0; // written, or what a trial would write
    qint64 skipped = 0;
    qint64 total = 0;
    QStringList notes;
    bool operator==(const ImportResult &) const = default;
};

struct ImportRun {
    QList<ImportResult> results;

    // Throws TypeError for a malformed answer.
    static ImportRun fromJson(const QJsonValue &answer);
    bool operator==(const ImportRun &) const = default;
};

namespace DataImport {

// Notes shown under one section at most; the rest are counted in one line.
inline constexpr int maxNotes = 100;

// "В текущей Tillora: сотрудников 12, закрытых смен 340, …".
QString sourceLine(const ImportSource &source);
// "перенесётся 3 · пропуск 1 · всего 4" (trial) or "перенесено …".
QString countsText(const ImportResult &result, bool dryRun);
// The note lines of a result ("· <note>"), at most maxNotes and a count of the rest.
QStringList noteLines(const ImportResult &result);

// GET /api/import.
QCoro::Task<ImportCounts> loadCounts();
// POST /api/import with dryRun.
QCoro::Task<ImportRun> postRun(bool dryRun);

} // namespace DataImport
