// GCC 12 destroys a braced aggregate (a designated initializer such as
// `{.title = …}`) twice when its full expression holds a co_await: a QString
// in it is freed twice, a QPointer dereferences freed memory. The sources
// name such a value in a statement of its own; this scan keeps it that way.
// A closure written inside such an expression, after its co_await, is
// destroyed twice too. It
// sees designated initializers and closures only: a plain `{a, b}` aggregate
// is as affected but looks like any other braced value.
//
// The second scan keeps money added one way: a figure of a record (its
// amount, total, price …) is never added with a plain += or -= in core, the
// kit or a screen, but through the checked sum, so no sum leaves the exact
// range unseen.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include "support/source_scan.h"

namespace {

using SourceScan::codeOnly;
using SourceScan::sourceRoot;

// The lines of code whose full expression holds both a co_await and a
// designated initializer. Statements end at ";" and at braces outside
// brackets; braces inside brackets are values in the expression.
QList<int> offending(const QString &source)
{
    static const QRegularExpression designated(QStringLiteral("\\{\\s*\\.[A-Za-z_]\\w*\\s*="));
    static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
    // A lambda: its captures, then its parameters, specifiers and body.
    static const QRegularExpression closure(
        QStringLiteral("\\[[^\\[\\]]*\\]\\s*(\\([^()]*\\))?\\s*(mutable\\s*)?(->\\s*[\\w:<>]+\\s*)?\\{"));
    const QString code = codeOnly(source);
    QList<int> lines;
    qsizetype from = 0;
    int depth = 0;
    for (qsizetype i = 0; i <= code.size(); ++i) {
        const QChar c = i < code.size() ? code.at(i) : QChar(u';');
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        const bool ends = c == u';' || ((c == u'{' || c == u'}') && depth == 0);
        if (!ends)
            continue;
        const QStringView view = QStringView(code).mid(from, i - from);
        from = i + 1;
        if (!view.contains(u"co_await"))
            continue;
        const QString statement = view.toString();
        if (const auto found = await.match(statement); found.hasMatch()
                                                   && (designated.match(statement).hasMatch()
                                                       || closure.match(statement, found.capturedEnd()).hasMatch()))
            lines << int(QStringView(code).left(view.data() - code.data() + found.capturedStart()).count(u'\n')) + 1;
    }
    return lines;
}

// The lines where a statement adds a money figure of a record with a plain
// += or -= (texts built with money() aside, and method calls such as left()).
QList<int> plainMoneySums(const QString &source)
{
    static const QRegularExpression statement(QStringLiteral("[\\w\\]\\)]\\s*[+-]=\\s*([^;{}]*);"));
    static const QRegularExpression figure(
        QStringLiteral("(\\.|->)(amount|total|due|deposit|paid|left|price|cost|revenue|income|bonus|sum|white)\\b(?!\\s*\\()"));
    // Texts, a count of flags, and amounts typed into a form, not read.
    static const QRegularExpression notMoney(QStringLiteral("QString|QLatin1|money\\(|\\? 1 : 0|^\\s*!|amountOf\\("));
    const QString code = codeOnly(source);
    QList<int> lines;
    for (auto it = statement.globalMatch(code); it.hasNext();) {
        const auto found = it.next();
        const QString added = found.captured(1);
        if (figure.match(added).hasMatch() && !notMoney.match(added).hasMatch())
            lines << int(QStringView(code).left(found.capturedStart()).count(u'\n')) + 1;
    }
    return lines;
}

} // namespace

class TestAwaitAggregates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The scan itself: what it flags and what it leaves.
    void scan_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("argument") << "co_await ask(this, {.title = name});" << true;
        QTest::newRow("in a new") << "co_await sheet(new Form({.deposit = d,\n .busy = f}));" << true;
        QTest::newRow("assigned") << "const auto a = co_await ask(w, {.no = x});" << true;
        QTest::newRow("before the await") << "f({.a = 1}, co_await g());" << true;
        QTest::newRow("in a condition") << "if (co_await ask(w, {.yes = y})) go();" << true;
        QTest::newRow("named first") << "const Ask ask{.title = name};\nco_await ask(this, ask);" << false;
        QTest::newRow("next statement") << "co_await g();\nf({.a = 1});" << false;
        QTest::newRow("block before") << "if (x) { Ask a{.b = 1}; }\nco_await g();" << false;
        QTest::newRow("class value") << "co_await post(path, QJsonObject{{\"a\", 1}});" << false;
        QTest::newRow("in a comment") << "co_await g(); // {.a = 1}\n" << false;
        QTest::newRow("in a string") << "co_await g(QStringLiteral(\"{.a = 1}\"));" << false;
        QTest::newRow("closure argument") << "co_await write(p, [id] { return post(id); }, done);" << true;
        QTest::newRow("closure with parameters") << "co_await f([](int a) mutable -> int { return a; });" << true;
        QTest::newRow("closure named first") << "const auto s = [id] { return post(id); };\nco_await write(p, s);" << false;
        QTest::newRow("subscript") << "co_await g(list[i]);" << false;
        QTest::newRow("a closure around the await")
            << "[](int) { return []() -> Task { co_return f(co_await get()); }; }" << false;
    }
    void scan()
    {
        QFETCH(QString, code);
        QFETCH(bool, flagged);
        QCOMPARE(!offending(code).isEmpty(), flagged);
    }

    void sourcesNameTheirAggregates() { expectNone({"app", "demo", "tests"}, offending); }

    void moneyScan_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("a sum") << "sum += e.amount;" << true;
        QTest::newRow("a field of a sum") << "f.billSum += d.amount;" << true;
        QTest::newRow("through a pointer") << "rest += e.money->amount;" << true;
        QTest::newRow("less") << "rest -= e.writeoff->amount;" << true;
        QTest::newRow("a product") << "sum += qint64(-d) * r.price;" << true;
        QTest::newRow("into a choice") << "(e.amount > 0 ? came : went) += e.amount;" << true;
        QTest::newRow("the checked sum") << "sum = JsonReader::sum(sum, e.amount, name);" << false;
        QTest::newRow("a text") << "note += QStringLiteral(\" · \") + money(f.total);" << false;
        QTest::newRow("a method") << "r += QRect(box.left(), box.top(), c, c);" << false;
        QTest::newRow("a count") << "unpaid += d.left > 0 ? 1 : 0;" << false;
        QTest::newRow("a flag") << "n += !l.paid;" << false;
        QTest::newRow("typed") << "sum += amountOf(p.amount);" << false;
        QTest::newRow("in a comment") << "// sum += e.amount;" << false;
    }
    void moneyScan()
    {
        QFETCH(QString, code);
        QFETCH(bool, flagged);
        QCOMPARE(!plainMoneySums(code).isEmpty(), flagged);
    }

    // Core, the kit and every screen add money through the checked sum.
    void sourcesSumMoneyChecked() { expectNone({"app/core", "app/widgets", "app/screens"}, plainMoneySums); }

private:
    // Every source under folders, scanned: no line found.
    static void expectNone(std::initializer_list<const char *> folders, QList<int> (*scan)(const QString &))
    {
        const QDir root = sourceRoot();
        QStringList found;
        int files = 0;
        for (const char *folder : folders) {
            QDirIterator it(root.absoluteFilePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                for (int line : scan(QString::fromUtf8(file.readAll())))
                    found << root.relativeFilePath(file.fileName()) + u':' + QString::number(line);
            }
        }
        QVERIFY2(files > 100, "the sources were not found");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestAwaitAggregates)
#include "tst_await_aggregates.moc"
