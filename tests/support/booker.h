#pragma once
// A write route that books as a careful back end does, and the steps of a
// form whose answer was lost on its way back.
//
// Booker books each write key once (the first answer replayed) and can lose
// the answer of the next write: booked, then the connection closes
// unanswered. A key sent again with another body is refused (422), as the
// demo does; a write without a key is booked every time it comes.

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <utility>

#include "support/fake_backend.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

struct Booker {
    QHash<QString, QByteArray> bodies; // key → the body without it
    int booked = 0;
    bool dropNext = false;
    void serve(FakeBackend &backend, const QString &path, const QByteArray &answer,
               const QByteArray &method = QByteArrayLiteral("POST"))
    {
        backend.onHandler(method, path, [this, answer](const FakeBackend::Request &r) {
            QJsonObject body = r.json().toObject();
            const QString key = body.take(QStringLiteral("clientId")).toString();
            const QByteArray print = QJsonDocument(body).toJson(QJsonDocument::Compact);
            FakeBackend::Answer a;
            a.body = answer;
            if (!key.isEmpty() && bodies.contains(key) && bodies.value(key) != print)
                return FakeBackend::Answer{422, R"({"message":"Этот ключ записи уже использован с другими значениями","code":"KEY_REUSED"})"};
            if (key.isEmpty() || !bodies.contains(key)) {
                if (!key.isEmpty())
                    bodies.insert(key, print);
                ++booked;
            }
            if (std::exchange(dropNext, false))
                a.mode = FakeBackend::Answer::Mode::Drop;
            return a;
        });
    }
};

// What a form did with its second submit after the first one's answer was lost.
struct LostAnswerRun {
    QString firstError;   // the form's line after the lost answer
    bool asked = false;   // the question «Прошлая попытка могла записаться» came
    QString yes;          // its yes button's text
    int sentAtQuestion = -1; // requests to the route while the question stood
    bool reread = false;  // the list was read again after the lost answer, while the question stood
    bool closed = false;  // the form closed with success
    QString toast;        // the toast over the page at the end
    QString error;        // what went wrong in the steps themselves
};

// Submits form (filled, open over page) with its answer lost (loseNext
// makes the back end lose the next one), runs change (none: the same
// values), submits again and, when asked, answers the question (answer: true
// sends anew). Waits for the form to close or to stand idle again. sent
// counts the requests to the form's route, reads the reads of the list where
// the first attempt would show: a question that comes without the list read
// again after the lost answer is an error of the run, since the user is told
// to check a list that still shows the state before it.
inline LostAnswerRun lostAnswer(QWidget *page, SheetForm *form, const std::function<void()> &loseNext,
                                const std::function<int()> &sent, const std::function<int()> &reads,
                                const std::function<void()> &change, bool answer)
{
    LostAnswerRun run;
    QPointer<SheetForm> guard(form);
    loseNext();
    form->submit();
    if (!waitUntil([&] { return guard && !guard->busy() && guard->error().has_value(); })) {
        run.error = QStringLiteral("the lost answer left no error line");
        return run;
    }
    run.firstError = *form->error();
    const int readsBefore = reads();
    if (change)
        change();
    form->submit();
    ConfirmDialog *ask = nullptr;
    const auto ended = [&] {
        return !guard || (SheetHost::of(guard) && SheetHost::of(guard)->closing()) || !guard->busy();
    };
    if (!waitUntil([&] { return (ask = openSheetOver<ConfirmDialog>(page)) != nullptr || ended(); })) {
        run.error = QStringLiteral("the second submit never ended");
        return run;
    }
    if (ask) {
        run.asked = true;
        run.yes = ask->yesButton()->text();
        // The read starts before the question shows; it may reach the back
        // end just after.
        run.reread = waitUntil([&] { return reads() > readsBefore; });
        if (!run.reread) {
            run.error = QStringLiteral("the question came without the list read again");
            ask->answer(false);
            return run;
        }
        run.sentAtQuestion = sent();
        ask->answer(answer);
        if (!waitUntil([&] { return !openSheetOver<ConfirmDialog>(page) && ended(); })) {
            run.error = QStringLiteral("the form did not end after the answer");
            return run;
        }
    }
    run.closed = !guard || (SheetHost::of(guard) && SheetHost::of(guard)->closing());
    if (Toast *shown = Toast::current(page->window()))
        run.toast = shown->text();
    return run;
}

// The same over a fake back end whose route booker serves; list is the path
// the form's list is read from.
inline LostAnswerRun lostAnswer(QWidget *page, SheetForm *form, Booker &booker, FakeBackend &backend,
                                const QString &path, const QString &list, const std::function<void()> &change,
                                bool answer)
{
    const auto loseNext = [&booker] { booker.dropNext = true; };
    const auto sent = [&backend, &path] { return backend.count("POST", path); };
    const auto reads = [&backend, &list] { return backend.count("GET", list); };
    return lostAnswer(page, form, loseNext, sent, reads, change, answer);
}
