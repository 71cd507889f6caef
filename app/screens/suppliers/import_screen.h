#pragma once
// "Перенос данных": the owner's window onto the transfer of the club's data
// from the previous generation. It reads what the old data holds once as it
// opens (no retry: close and open again), runs a trial that writes nothing,
// runs the transfer after a question, and lists the outcome by section. It
// never closes itself; an answer that comes after it closed is dropped.
// The settings page opens it through the section hook openDataImport.

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/data_import.h"

class Btn;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class Spinner;

class ImportSheet : public QWidget {
    Q_OBJECT
public:
    explicit ImportSheet(QWidget *parent = nullptr);

    // The trial (dryRun) or the transfer, which asks first.
    QCoro::Task<> run(bool dryRun);

    bool busy() const { return _busy; }
    std::optional<ImportCounts> counts() const { return _counts; }
    std::optional<QString> error() const { return _error; }
    std::optional<QList<ImportResult>> results() const { return _results; }
    bool shownDry() const { return _shownDry; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The counts' read or a run ended (tests wait on it).
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    // The sheet was closed: whatever comes now is dropped.
    bool gone() const;
    void sync();
    void syncResults();

    std::optional<ImportCounts> _counts;
    std::optional<QString> _error;
    std::optional<QList<ImportResult>> _results;
    bool _shownDry = true;
    bool _runDry = true;
    bool _busy = false;

    QScrollArea *_scroll;
    QWidget *_inner;
    QVBoxLayout *_column;
    QLabel *_errorLine;
    Spinner *_spinner;
    QLabel *_notReady;
    QWidget *_ready;
    QLabel *_source;
    Btn *_check;
    Btn *_transfer;
    QWidget *_resultsBox;
    QVBoxLayout *_resultsColumn;
};

// Opens the sheet over context; completes with false when the user closes it.
QCoro::Task<bool> showImport(QWidget *context);
