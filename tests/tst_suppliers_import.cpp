// The transfer from the previous generation: its strict readers and texts,
// and the sheet against a scripted back end in each of its states (loading,
// a failed read with no retry, not ready, the counts; a trial, then a
// transfer asked first and read «Переношу…» while it runs; a failed
// transfer keeping the trial; empty results; an answer after closing).

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "core/data/data_import.h"
#include "core/theme.h"
#include "core/errors.h"
#include "screens/section.h"
#include "screens/suppliers/import_screen.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// The tasks count is a text while the others are numbers, so the tests that use this body also
// cover a count that arrives as a string.
QJsonObject readyCounts()
{
    return {{"ready", true},
            {"source",
             QJsonObject{{"employees", 14}, {"closedShifts", 412}, {"payments", 96}, {"invoices", 238},
                         {"wages", 401}, {"tasks", "57"}}}};
}

// Leaves the notes key out when there are none, so a row without notes also exercises the reader
// on an absent key.
QJsonObject result(const QString &section, const QString &label, int added, int skipped, int total,
                   const QJsonArray &notes = {})
{
    QJsonObject r{{"section", section}, {"label", label}, {"added", added}, {"skipped", skipped}, {"total", total}};
    if (!notes.isEmpty())
        r.insert("notes", notes);
    return r;
}

QJsonObject results(const QJsonArray &list) { return {{"results", list}}; }

// Pairs a row that has something to carry and a note with a row of zeros and no notes, so one
// answer covers both colours and both note cases.
QJsonObject trial()
{
    return results({result("employees", "Сотрудники", 14, 0, 14, {"PIN не переносятся"}),
                    result("credits", "Кредиты", 0, 0, 0)});
}

// Collects the texts a person could read inside the widget. Visibility is asked relative to that
// widget, so a label counts even if the window around it is not on screen.
QStringList shownLabels(QWidget *in)
{
    QStringList out;
    for (QLabel *l : in->findChildren<QLabel *>())
        if (l->isVisibleTo(in) && !l->text().isEmpty())
            out << l->text();
    return out;
}

QLabel *labelOf(QWidget *in, const QString &key) { return in->findChild<QLabel *>(key); }

// False both for a widget that was never built and for one that is hidden, so a negated check does
// not say which of the two it found.
bool shown(QWidget *in, const QString &key)
{
    QWidget *w = in->findChild<QWidget *>(key);
    return w && w->isVisibleTo(in);
}

// The owner's page with the sheet opened over it.
struct ImportPage {
    // Declared first and therefore destroyed last: the page and its sheet go before the scope that
    // serves them.
    TestScope t;
    SheetPage page;
    // Filled in by open() and not cleared when the sheet closes. After a dismissal, call open()
    // again before using it.
    ImportSheet *sheet = nullptr;
    // Returns false if no sheet appears in time. Sign in and set the route for the counts before
    // calling it, because the tests expect the read to follow from the opening alone.
    bool open()
    {
        showImport(&page.host);
        return waitUntil([&] { return (sheet = page.sheet<ImportSheet>()) != nullptr; });
    }
};

} // namespace

class TestSuppliersImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ------------------------------------------------------------ readers and texts

    void countsAsReceived()
    {
        const ImportCounts c = ImportCounts::fromJson(readyCounts());
        QVERIFY(c.ready);
        QCOMPARE(DataImport::sourceLine(c.source),
                 QStringLiteral("В текущей Tillora: сотрудников 14, закрытых смен 412, оплат 96, квитанций 238, "
                                "зарплат 401, задач 57."));
        // Counts are kept as text: the number 3 becomes "3" and a missing one becomes a dash, so
        // an unknown count is not mistaken for zero. A missing ready reads as false.
        const ImportCounts none = ImportCounts::fromJson(QJsonObject{{"source", QJsonObject{{"employees", 3}}}});
        QVERIFY(!none.ready);
        QCOMPARE(none.source.employees, QStringLiteral("3"));
        QCOMPARE(none.source.tasks, QStringLiteral("—"));
    }

    // The counts column picks the reader: true sends the answer to ImportCounts, false to
    // ImportRun. Each row holds one value of the wrong type, and the whole answer must be refused
    // for it.
    void readersRefuseWrongTypes_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("counts");
        QTest::newRow("counts a list") << QJsonValue(QJsonArray{}) << true;
        QTest::newRow("ready a text") << QJsonValue(QJsonObject{{"ready", "true"}}) << true;
        QTest::newRow("a count an object") << QJsonValue(QJsonObject{{"source", QJsonObject{{"wages", QJsonObject{}}}}})
                                           << true;
        QTest::newRow("results an object") << QJsonValue(QJsonObject{{"results", QJsonObject{}}}) << false;
        QTest::newRow("added a text") << QJsonValue(results({QJsonObject{{"section", "a"}, {"added", "3"}}})) << false;
        // A fraction is a JSON number too, but it is refused rather than rounded, since the count
        // must be whole.
        QTest::newRow("added a fraction") << QJsonValue(results({QJsonObject{{"section", "a"}, {"added", 1.5}}}))
                                          << false;
        QTest::newRow("notes a text") << QJsonValue(results({QJsonObject{{"section", "a"}, {"notes", "x"}}})) << false;
        QTest::newRow("a note a number") << QJsonValue(results({QJsonObject{{"section", "a"}, {"notes", QJsonArray{1}}}}))
                                         << false;
        QTest::newRow("label a list") << QJsonValue(results({QJsonObject{{"section", "a"}, {"label", QJsonArray{}}}}))
                                      << false;
    }

    void readersRefuseWrongTypes()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, counts);
        if (counts)
            QVERIFY_THROWS_EXCEPTION(TypeError, ImportCounts::fromJson(answer));
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, ImportRun::fromJson(answer));
    }

    void resultTexts()
    {
        // The second row has numbers for its section and label and no counts at all. Numbers turn
        // into text here, whereas the table above has a list as a label refused.
        const ImportRun run = ImportRun::fromJson(results({result("employees", "Сотрудники", 3, 1, 4),
                                                           QJsonObject{{"section", 7}, {"label", 12}}}));
        // The flag chooses the tense: true words the row as a trial that would carry 3 over, false
        // as a transfer that has done so.
        QCOMPARE(DataImport::countsText(run.results[0], true), QStringLiteral("перенесётся 3 · пропуск 1 · всего 4"));
        QCOMPARE(DataImport::countsText(run.results[0], false), QStringLiteral("перенесено 3 · пропуск 1 · всего 4"));
        // Any value names a section as text; absent counts are 0.
        QCOMPARE(run.results[1].section, QStringLiteral("7"));
        QCOMPARE(run.results[1].label, QStringLiteral("12"));
        QCOMPARE(DataImport::countsText(run.results[1], false), QStringLiteral("перенесено 0 · пропуск 0 · всего 0"));
        QVERIFY(DataImport::noteLines(run.results[1]).isEmpty());
    }

    void manyNotesAreCut()
    {
        ImportResult r;
        // Five notes over the limit give maxNotes lines plus one closing line that counts the
        // remaining 5, hence the expected size of maxNotes + 1.
        for (int i = 0; i < DataImport::maxNotes + 5; ++i)
            r.notes << QStringLiteral("n%1").arg(i);
        const QStringList lines = DataImport::noteLines(r);
        QCOMPARE(lines.size(), DataImport::maxNotes + 1);
        QCOMPARE(lines.first(), QStringLiteral("· n0"));
        QCOMPARE(lines.last(), QStringLiteral("· и ещё 5"));
    }

    // ------------------------------------------------------------ the sheet

    void notReadyShowsTheNoticeAloneWhateverTheSource_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        // Full counts come with this answer, yet without ready they must stay hidden. The three
        // rows treat an absent, a false and a null ready alike.
        QTest::newRow("ready absent") << QJsonObject{{"source", readyCounts()["source"]}};
        QTest::newRow("ready false") << QJsonObject{{"ready", false}, {"source", readyCounts()["source"]}};
        QTest::newRow("ready null") << QJsonObject{{"ready", QJsonValue::Null}};
    }

    void notReadyShowsTheNoticeAloneWhateverTheSource()
    {
        QFETCH(QJsonObject, answer);
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        p.t.backend.on("GET", "/api/import", 200, answer);
        QVERIFY(p.open());
        QTRY_VERIFY(p.sheet->counts().has_value());
        QVERIFY(shown(p.sheet, "importNotReady"));
        QCOMPARE(labelOf(p.sheet, "importNotReady")->text(),
                 QStringLiteral("Доступ к данным текущей Tillora ещё не открыт. Запустите в Git Bash: bash "
                                "/c/Tillora2/deploy/grant-import-read.sh"));
        // Plain text: no link to follow, nothing to run.
        QCOMPARE(labelOf(p.sheet, "importNotReady")->textFormat(), Qt::PlainText);
        QVERIFY(!labelOf(p.sheet, "importNotReady")->openExternalLinks());
        QVERIFY(!shown(p.sheet, "importCheck") && !shown(p.sheet, "importRun") && !shown(p.sheet, "importSource"));
        QVERIFY(!shown(p.sheet, "importLoading"));
        // Opening the sheet must not start a run by itself, not even a trial.
        QCOMPARE(p.t.backend.count("POST", "/api/import"), 0);
    }

    void failedCountsStayAloneWithoutRetry()
    {
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        p.t.backend.on("GET", "/api/import", 403, QJsonObject{{"message", "Только для директора"}});
        QVERIFY(p.open());
        QTRY_VERIFY(shown(p.sheet, "importError"));
        QCOMPARE(labelOf(p.sheet, "importError")->text(), QStringLiteral("Только для директора"));
        QVERIFY(!shown(p.sheet, "importLoading") && !shown(p.sheet, "importCheck") && !shown(p.sheet, "importNotReady"));
        // Lets any outstanding answers be handled first, so the count of 1 shows that the failed
        // read was not repeated, and not merely that a retry was still on its way.
        p.t.drainAnswers();
        QCOMPARE(p.t.backend.count("GET", "/api/import"), 1);
        // Closing and opening again reads again.
        SheetHost::of(p.sheet)->dismiss();
        // The old sheet must be gone before open() is called, or its search could find that one
        // and return at once.
        QTRY_VERIFY(p.page.noSheet());
        // Drops the 403 route so that the next read succeeds. The tally of requests survives this,
        // which is why the second read is expected to bring it to 2.
        p.t.backend.clearRoutes();
        p.t.backend.on("GET", "/api/import", 200, readyCounts());
        QVERIFY(p.open());
        QTRY_VERIFY(shown(p.sheet, "importSource"));
        QCOMPARE(p.t.backend.count("GET", "/api/import"), 2);
    }

    void trialThenTransferAskedFirst()
    {
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        // The wait comes first and the status second, as the 300, 200 further down shows. The wait
        // keeps the answer back long enough for the loading state to be checked right after
        // opening.
        p.t.backend.delay("GET", "/api/import", 200, 200, readyCounts());
        QVERIFY(p.open());
        // Loading: the indicator alone.
        QVERIFY(shown(p.sheet, "importLoading"));
        QVERIFY(!shown(p.sheet, "importCheck") && !shown(p.sheet, "importError"));
        QTRY_VERIFY(shown(p.sheet, "importSource"));
        QVERIFY(!shown(p.sheet, "importLoading"));
        QCOMPARE(labelOf(p.sheet, "importSource")->text(),
                 QStringLiteral("В текущей Tillora: сотрудников 14, закрытых смен 412, оплат 96, квитанций 238, "
                                "зарплат 401, задач 57."));

        // The trial.
        p.t.backend.delay("POST", "/api/import", 300, 200, trial());
        p.sheet->findChild<Btn *>("importCheck")->click();
        // While a trial runs only the pressed button changes its text, but both are disabled, so a
        // transfer cannot be started on top of it.
        QTRY_COMPARE(p.sheet->findChild<Btn *>("importCheck")->text(), QStringLiteral("Проверяю…"));
        QVERIFY(!p.sheet->findChild<Btn *>("importRun")->isEnabled());
        QVERIFY(!p.sheet->findChild<Btn *>("importCheck")->isEnabled());
        QCOMPARE(p.sheet->findChild<Btn *>("importRun")->text(), QStringLiteral("Перенести"));
        QTRY_VERIFY(shown(p.sheet, "importRes_employees"));
        // The body is compared whole: a trial must say dryRun true and send nothing else.
        QCOMPARE(p.t.backend.sent("POST", "/api/import")[0].json().toObject(), (QJsonObject{{"dryRun", true}}));
        QCOMPARE(labelOf(p.sheet, "importHeading")->text(), QStringLiteral("Проверка — ничего не записано. Так перенесётся:"));
        QCOMPARE(labelOf(p.sheet, "importRes_employees")->text(), QStringLiteral("перенесётся 14 · пропуск 0 · всего 14"));
        // Colour tells the rows apart: the one with 14 to carry is green, the one with only zeros
        // is muted.
        QCOMPARE(labelOf(p.sheet, "importRes_employees")->palette().color(QPalette::WindowText), Tl::green);
        QCOMPARE(labelOf(p.sheet, "importRes_credits")->palette().color(QPalette::WindowText), Tl::muted);
        QVERIFY(shownLabels(p.sheet).contains("· PIN не переносятся"));
        // A section without notes gets no notes label at all, so the lookup gives null rather than
        // an empty label.
        QVERIFY(!labelOf(p.sheet, "importNotes_credits"));
        QCOMPARE(p.sheet->findChild<Btn *>("importCheck")->text(), QStringLiteral("Проверить"));
        // A trial ends without a toast. The message is kept for a transfer that has really
        // written.
        QVERIFY(!Toast::current(&p.page.host));

        // The transfer: «Отмена» sends nothing.
        p.sheet->findChild<Btn *>("importRun")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = p.page.sheet<ConfirmDialog>()));
        QVERIFY(shownLabels(ask).contains("Перенести данные?"));
        ask->answer(false);
        QTRY_VERIFY(!p.page.sheet<ConfirmDialog>());
        // Anything a cancelled question might have sent gets its chance to arrive here, so the
        // count still being 1, the trial alone, is conclusive.
        p.t.drainAnswers();
        QCOMPARE(p.t.backend.count("POST", "/api/import"), 1);

        // Unlike the trial's answer, this one has no note for employees. The notes label being
        // gone later proves that the rows were rebuilt and not just reworded.
        p.t.backend.delay("POST", "/api/import", 300, 200,
                          results({result("employees", "Сотрудники", 14, 0, 14), result("credits", "Кредиты", 0, 0, 0)}));
        p.sheet->findChild<Btn *>("importRun")->click();
        QTRY_VERIFY((ask = p.page.sheet<ConfirmDialog>()));
        QCOMPARE(ask->yesButton()->objectName(), QStringLiteral("importConfirm"));
        // Presses the real button, where the other tests call answer(true), so the dialog's own
        // wiring is covered as well.
        ask->yesButton()->click();
        QTRY_COMPARE(p.sheet->findChild<Btn *>("importRun")->text(), QStringLiteral("Переношу…"));
        QCOMPARE(p.sheet->findChild<Btn *>("importCheck")->text(), QStringLiteral("Проверить"));
        // The trial's results stand while the transfer runs.
        QCOMPARE(labelOf(p.sheet, "importHeading")->text(), QStringLiteral("Проверка — ничего не записано. Так перенесётся:"));
        // The heading changes only once the delayed answer is in, so waiting for it also makes the
        // checks that follow safe to run without retries.
        QTRY_COMPARE(labelOf(p.sheet, "importHeading")->text(), QStringLiteral("Перенесено:"));
        // Index 1 is the second request sent: the trial was 0 and the cancelled question added
        // none.
        QCOMPARE(p.t.backend.sent("POST", "/api/import")[1].json().toObject(), (QJsonObject{{"dryRun", false}}));
        QCOMPARE(labelOf(p.sheet, "importRes_employees")->text(), QStringLiteral("перенесено 14 · пропуск 0 · всего 14"));
        QVERIFY(!labelOf(p.sheet, "importNotes_employees"));
        QCOMPARE(p.sheet->findChild<Btn *>("importRun")->text(), QStringLiteral("Перенести"));
        QTRY_VERIFY(Toast::current(&p.page.host));
        QCOMPARE(Toast::current(&p.page.host)->text(), QStringLiteral("Данные перенесены"));
        // The counts are not read again, and the sheet stays open.
        QCOMPARE(p.t.backend.count("GET", "/api/import"), 1);
        QCOMPARE(p.page.sheet<ImportSheet>(), p.sheet);
    }

    void failedTransferKeepsTheTrial()
    {
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        p.t.backend.on("GET", "/api/import", 200, readyCounts());
        p.t.backend.on("POST", "/api/import", 200, trial());
        QVERIFY(p.open());
        QTRY_VERIFY(shown(p.sheet, "importCheck"));
        p.sheet->findChild<Btn *>("importCheck")->click();
        QTRY_VERIFY(shown(p.sheet, "importRes_employees"));
        // Removes the successful answer so that the transfer meets the 502. The trial's results
        // are already in the sheet and need no route.
        p.t.backend.clearRoutes();
        p.t.backend.on("POST", "/api/import", 502, QJsonObject{{"message", "Старая база не отвечает"}});
        p.sheet->findChild<Btn *>("importRun")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = p.page.sheet<ConfirmDialog>()));
        ask->answer(true);
        QTRY_VERIFY(shown(p.sheet, "importError"));
        QCOMPARE(labelOf(p.sheet, "importError")->text(), QStringLiteral("Старая база не отвечает"));
        // The failure is shown beside the trial, not in place of it: heading and row must still
        // speak of what would be carried over.
        QCOMPARE(labelOf(p.sheet, "importHeading")->text(), QStringLiteral("Проверка — ничего не записано. Так перенесётся:"));
        QCOMPARE(labelOf(p.sheet, "importRes_employees")->text(), QStringLiteral("перенесётся 14 · пропуск 0 · всего 14"));
        QVERIFY(!p.sheet->busy());
        QCOMPARE(p.sheet->findChild<Btn *>("importRun")->text(), QStringLiteral("Перенести"));
        QVERIFY(!Toast::current(&p.page.host));
        // A new run clears the error.
        p.t.backend.on("POST", "/api/import", 200, results({}));
        p.sheet->findChild<Btn *>("importCheck")->click();
        // The trial left two rows in results(), so an empty list can only come from the new run.
        // The pointer-like result is tested before it is dereferenced.
        QTRY_VERIFY(!p.sheet->busy() && p.sheet->results() && p.sheet->results()->isEmpty());
        QVERIFY(!shown(p.sheet, "importError"));
        // Empty results: the heading alone.
        QTRY_VERIFY(shown(p.sheet, "importHeading"));
        QVERIFY(!p.sheet->findChild<QLabel *>("importRes_employees"));
        QCOMPARE(p.sheet->results()->size(), 0);
    }

    void answerAfterClosingIsDropped()
    {
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        p.t.backend.on("GET", "/api/import", 200, readyCounts());
        QVERIFY(p.open());
        QTRY_VERIFY(shown(p.sheet, "importCheck"));
        // The delay leaves time to close the sheet between the request going out and its answer
        // coming back.
        p.t.backend.delay("POST", "/api/import", 300, 200, results({result("employees", "Сотрудники", 1, 0, 1)}));
        p.sheet->findChild<Btn *>("importRun")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = p.page.sheet<ConfirmDialog>()));
        ask->answer(true);
        // Closing has to wait for this, otherwise the sheet could go before the run has begun and
        // the test would prove nothing.
        QTRY_VERIFY(p.sheet->busy());
        QPointer<ImportSheet> sheet(p.sheet);
        // Attached while the sheet is alive. The spy keeps its tally after the sender is
        // destroyed, so it can still be read at the end.
        QSignalSpy settled(p.sheet, &ImportSheet::settled);
        // Closing mid-run is allowed; the answer finds nobody to tell.
        QVERIFY(SheetHost::of(p.sheet)->dismiss());
        // Created while the answer is still held back, and then waited on. An answer sent before
        // this point would be missed and the wait would time out.
        QSignalSpy answered(&p.t.backend, &FakeBackend::answered);
        QVERIFY(answered.wait(TestTime::waitMs()));
        // The back end has answered, but the client may not have handled it yet. Draining gives a
        // late handler the chance to run before the absence of a signal and a toast is checked.
        p.t.drainAnswers();
        QTRY_VERIFY(p.page.noSheet());
        QCOMPARE(settled.size(), 0);
        QVERIFY(!Toast::current(&p.page.host));
    }

    void settingsHookOpensTheSheet()
    {
        ImportPage p;
        p.t.signIn(QStringLiteral("OWNER"));
        p.t.backend.on("GET", "/api/import", 200, readyCounts());
        // Enters through the hook the settings use instead of open(), so p.sheet stays null and
        // the sheet is fetched from the page each time.
        openDataImport(&p.page.host);
        QTRY_VERIFY(p.page.sheet<ImportSheet>());
        QTRY_VERIFY(shown(p.page.sheet<ImportSheet>(), "importSource"));
    }
};

QTEST_MAIN(TestSuppliersImport)
#include "tst_suppliers_import.moc"
