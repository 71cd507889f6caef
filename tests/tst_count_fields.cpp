// The count fields of the invoice upload (goods quantity), the settings
// (PIN attempts, lock and auto-logout minutes) and the breakdown («Номер
// ПК»): a figure that is no count they take keeps its text, says why under
// it or on the form's error line, and nothing is sent; a refused count's
// text stays readable above its note.

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "core/data/club_settings.h"
#include "core/data/invoices.h"
#include "core/figures.h"
#include "core/refusal.h"
#include "core/settings.h"
#include "screens/hall/hall_forms.h"
#include "screens/invoices/upload_form.h"
#include "screens/settings/section_sheet.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

const QString kWhole = QStringLiteral("Только целое число");
const QString kDigits = QStringLiteral("Только цифры");

// One count field: where its form posts, how the form opens filled in but
// for the count, and the field's key.
struct CountForm {
    QByteArray method;
    QString path;
    std::function<SheetForm *(QWidget *page)> open;
    QString field;
};

QJsonObject settingsJson()
{
    return QJsonObject{{"isOwner", true},         {"canEdit", true},       {"clubName", "Арена"},
                       {"pcCount", 30},           {"allowedDiff", 500},    {"pinAttempts", 5},
                       {"pinLockMinutes", 15},    {"autoLogoutMinutes", 30},
                       {"quickAmounts", QJsonArray{500, 1000, 2000, 3000, 5000}}};
}

CountForm countForm(const QString &name)
{
    if (name == QLatin1String("goods quantity")) {
        const Invoices payload = Invoices::fromJson(QJsonObject{
            {"invoices", QJsonArray{}},
            {"suppliers", QJsonArray{QJsonObject{{"id", 3}, {"name", "Напитки"},
                                                 {"products", QJsonArray{QJsonObject{{"id", 32}, {"name", "Fanta"}}}}}}}});
        return {"POST", "/api/invoices",
                [payload](QWidget *page) -> SheetForm * {
                    auto *form = new InvoiceUploadForm(payload, page, {});
                    auto *supplier = form->findChild<QComboBox *>("invSupplier");
                    supplier->setCurrentIndex(1);
                    Q_EMIT supplier->activated(1);
                    return form;
                },
                "invQty_32"};
    }
    if (name == QLatin1String("PC number")) {
        return {"POST", "/api/hall/issues",
                [](QWidget *page) -> SheetForm * {
                    auto *form = new IssueForm(page, {}, std::nullopt);
                    form->findChild<QLineEdit *>("issueText")->setText(QStringLiteral("Мышь — не работает"));
                    return form;
                },
                "issuePc"};
    }
    // The settings' counts.
    const ClubSettings settings = ClubSettings::fromJson(settingsJson());
    return {"PUT", "/api/settings",
            [settings](QWidget *) -> SheetForm * { return new SettingsSectionSheet(QStringLiteral("security"), settings); },
            QStringLiteral("setf_") + name};
}

// What opens the form's field once it shows (the goods row comes after a tick).
IntField *countField(SheetForm *form, const QString &key)
{
    if (key.startsWith(QLatin1String("invQty_")))
        if (auto *tick = form->findChild<QAbstractButton *>(QStringLiteral("invProd_32")); tick && !tick->isChecked())
            tick->setChecked(true);
    IntField *field = nullptr;
    // A row laid anew is shown at the next turn of the loop: typed into
    // before that, its note would stop nothing.
    waitUntil([&] { return (field = form->findChild<IntField *>(key)) && field->isVisibleTo(form); });
    return field;
}

void fillTheRest(SheetForm *form)
{
    if (auto *amount = form->findChild<MoneyField *>("invAmount")) {
        amount->setText(QStringLiteral("12 500"));
        form->findChild<DocField *>()->setDoc(PickedDoc{QStringLiteral("JVBERi0xLjQ="), false, QStringLiteral("a.pdf")});
    }
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
}

} // namespace

class TestCountFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void refusedCountSendsNothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");   // under the field; empty: none
        QTest::addColumn<QString>("refusal"); // the form's error line
        QTest::addColumn<QString>("whole");  // a count the form sends
        struct Row {
            const char *name;
            QString typed, note, refusal;
        };
        const QString belowZero = belowZeroText();
        const QString qtyRange = QStringLiteral("От 1 до 10\u00A0000");
        const QList<QPair<QString, QList<Row>>> forms{
            {"goods quantity",
             {{"fraction", "2,5", kWhole, kWhole},
              {"letters", "12a", kDigits, kDigits},
              {"minus", "-5", belowZero, belowZero},
              {"zero", "0", qtyRange, qtyRange},
              {"another fraction", "3,5", kWhole, kWhole},
              {"over the most", "10001", qtyRange, qtyRange},
              {"money with kopecks", "12 500,50", kWhole, kWhole}}},
            {"pinAttempts",
             {{"fraction", "2,5", kWhole, kWhole},
              {"letters", "12a", kDigits, kDigits},
              {"minus", "-5", belowZero, belowZero},
              {"zero", "0", "Попыток ввода PIN — от 3 до 10", "Попыток ввода PIN — от 3 до 10"},
              {"another fraction", "3,5", kWhole, kWhole},
              {"over the most", "11", "Попыток ввода PIN — от 3 до 10", "Попыток ввода PIN — от 3 до 10"},
              {"money with kopecks", "12 500,50", kWhole, kWhole}}},
            {"pinLockMinutes",
             {{"fraction", "2,5", kWhole, kWhole},
              {"zero", "0", "Блокировка — от 1 до 120 минут", "Блокировка — от 1 до 120 минут"},
              {"another fraction", "3,5", kWhole, kWhole},
              {"over the most", "121", "Блокировка — от 1 до 120 минут", "Блокировка — от 1 до 120 минут"}}},
            {"autoLogoutMinutes",
             {{"letters", "12a", kDigits, kDigits},
              {"zero", "0", "Автовыход — от 5 до 240 минут", "Автовыход — от 5 до 240 минут"},
              {"another fraction", "3,5", kWhole, kWhole},
              {"over the most", "241", "Автовыход — от 5 до 240 минут", "Автовыход — от 5 до 240 минут"}}},
            // No PC 0 and none past the floor plan: the field holds a count,
            // the form says which PC there is not.
            {"PC number",
             {{"fraction", "2,5", kWhole, kWhole},
              {"letters", "12a", kDigits, kDigits},
              {"minus", "-5", belowZero, belowZero},
              {"zero", "0", QString(), "На карте зала нет ПК 0"},
              {"another fraction", "3,5", kWhole, kWhole},
              {"over the most", "1000", QString(), "На карте зала нет ПК 1000"},
              {"money with kopecks", "12 500,50", kWhole, kWhole}}},
        };
        const QHash<QString, QString> whole{{"goods quantity", "24"},  {"pinAttempts", "4"}, {"pinLockMinutes", "20"},
                                            {"autoLogoutMinutes", "45"}, {"PC number", "7"}};
        for (const auto &[form, rows] : forms)
            for (const Row &r : rows)
                QTest::newRow(qPrintable(form + QStringLiteral(" · ") + QLatin1String(r.name)))
                    << form << r.typed << r.note << r.refusal << whole.value(form);
    }
    void refusedCountSendsNothing()
    {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        QFETCH(QString, whole);
        const CountForm f = countForm(form);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on(f.method, f.path, 200, QJsonObject{{"id", 1}, {"changed", QJsonArray{"pinAttempts"}}});
        ShownHost page;
        SheetForm *sheet = f.open(&page.host);
        openSheet(&page.host, sheet);
        QTRY_VERIFY(openSheetOver<SheetForm>(&page.host));
        fillTheRest(sheet);
        IntField *field = countField(sheet, f.field);
        QVERIFY2(field, qPrintable(f.field));

        typeInto(field, typed);
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->problem().value_or(QString()), note);
        QLabel *said = fieldNote(field);
        QCOMPARE(said && !said->isHidden() ? said->text() : QString(), note);
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), refusal);
        QCoreApplication::processEvents();
        // Kept as typed, leaving the field included; nothing is sent.
        field->clearFocus();
        Q_EMIT field->editingFinished();
        QCOMPARE(field->text(), typed);
        QCOMPARE(t.backend.count(f.method, f.path), 0);

        // Mended, the form sends the count shown.
        typeInto(field, whole);
        sheet->submit();
        QTRY_COMPARE(t.backend.count(f.method, f.path), 1);
    }

    // What a form sends is the count typed, whole: never a cut figure.
    void wholeCountIsSentAsTyped()
    {
        const CountForm f = countForm(QStringLiteral("goods quantity"));
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on(f.method, f.path, 200, QJsonObject{{"id", 1}});
        ShownHost page;
        SheetForm *sheet = f.open(&page.host);
        openSheet(&page.host, sheet);
        fillTheRest(sheet);
        IntField *field = countField(sheet, f.field);
        QVERIFY(field);
        typeInto(field, QStringLiteral("2,5"));
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), kWhole);
        typeInto(field, QStringLiteral("10000"));
        sheet->submit();
        QTRY_COMPARE(t.backend.count(f.method, f.path), 1);
        QCOMPARE(t.backend.sent(f.method, f.path).first().json()["items"],
                 QJsonValue(QJsonArray{QJsonObject{{"productId", 32}, {"qty", 10000}}}));
    }

    // The settings' counts are read whole or refused: "3,5" is never saved as 3.
    void settingsCountsAreWhole_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        for (const char *key : {"pinAttempts", "pinLockMinutes", "autoLogoutMinutes"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 3,5").arg(key))) << key << "3,5" << kWhole;
            QTest::newRow(qPrintable(QStringLiteral("%1 7.0").arg(key))) << key << "7.0" << kWhole;
            QTest::newRow(qPrintable(QStringLiteral("%1 12a").arg(key))) << key << "12a" << kDigits;
        }
    }
    void settingsCountsAreWhole()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        SettingsValues v = ClubSettings::fromJson(settingsJson()).values;
        SettingsTexts texts{{"pinAttempts", "5"}, {"pinLockMinutes", "15"}, {"autoLogoutMinutes", "30"}};
        texts.insert(key, typed);
        const auto refused = collectSettings(QStringLiteral("security"), texts, v);
        QVERIFY(refused);
        QCOMPARE(refused->text, refusal);
        QCOMPARE(refused->field, key);
    }

    // A refused count keeps its text readable above the note: the field
    // grows by the note instead of squeezing the text into a sliver.
    void refusedCountTextStaysReadable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("fraction") << "2,5";
        QTest::newRow("minus") << "-5";
        QTest::newRow("letters") << "12a";
        QTest::newRow("out of range") << "0";
    }
    void refusedCountTextStaysReadable()
    {
        QFETCH(QString, typed);
        TestScope t;
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *field = new IntField(QStringLiteral("Минимум на складе"), QStringLiteral("count"));
        field->setRange(1, 100);
        column->addWidget(field);
        column->addStretch();
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int plain = field->textRect().height();
        typeInto(field, typed);
        QLabel *note = fieldNote(field);
        QVERIFY(note && !note->isHidden());
        QTRY_VERIFY2(field->textRect().height() >= field->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1 px for %2 px text").arg(field->textRect().height())
                                    .arg(field->fontMetrics().height())));
        QTRY_COMPARE(field->textRect().height(), plain);
        // The note lies under the text, not over it.
        QVERIFY(note->geometry().top() >= field->textRect().bottom() - 1);
        QVERIFY(note->geometry().bottom() < field->height());
        // Mended, the field is its plain height again.
        typeInto(field, QStringLiteral("5"));
        QTRY_COMPARE(field->height(), field->FloatingField::sizeHint().height());
    }
};

QTEST_MAIN(TestCountFields)
#include "tst_count_fields.moc"
