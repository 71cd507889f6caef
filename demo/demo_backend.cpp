/*
 * Runs a small HTTP server over one in-memory JSON state. The constructor merges the resource
 * files into _state, then lets each area add its handlers to _routes; listen() opens the port. A
 * request goes through handle(), which parses the body, turns the token into an employee through
 * _tokens, finds the first matching route, checks sign-in and sums, and calls the handler through
 * keyed(), which remembers successful writes by clientId. Handlers read and change the same
 * _state, so what one writes the next request sees, and nothing here writes it back to disk.
 */
#include "demo_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Missing or malformed data ends the process through qFatal, so callers need no error path. A file
// whose root is not an object gives an empty object and so adds nothing to the state.
QJsonObject loadJson(const QString &name)
{
    QFile file(QStringLiteral(":/demo/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("demo data %s is missing", qPrintable(name));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("demo data %s: %s", qPrintable(name), qPrintable(error.errorString()));
    return doc.object();
}

// Whether a request carries a sum past what the app's money fields take:
// such a figure was cut or mistyped, and a back end must not book it.
bool moneyTooBig(const QJsonValue &v, bool money = false)
{
    // Key names are matched at whatever depth they stand in the body. A new money field in a
    // request needs its name here, or its size goes unchecked.
    static const QSet<QString> keys{QStringLiteral("amount"), QStringLiteral("total"), QStringLiteral("cash"),
                                    QStringLiteral("kaspi"), QStringLiteral("got"), QStringLiteral("monthly"),
                                    QStringLiteral("daily"), QStringLiteral("actual"), QStringLiteral("target"),
                                    QStringLiteral("reserve"), QStringLiteral("openingCash"), QStringLiteral("received"),
                                    QStringLiteral("countedCash"), QStringLiteral("price")};
    // A number counts only when the key above it marked it as money, so a large id or timestamp
    // passes. The absolute value catches large negative sums too, and exactly kDemoMaxMoney is
    // still allowed.
    if (v.isDouble())
        return money && std::fabs(v.toDouble()) > double(kDemoMaxMoney);
    // Elements take the flag of the key that holds the array: under "amount", [5, 7] is judged
    // number by number just as a single 5 would be.
    if (v.isArray()) {
        for (const QJsonValue &x : v.toArray())
            if (moneyTooBig(x, money))
                return true;
        return false;
    }
    // Strings, booleans and null turn into an empty object here, so they fall through the loop and
    // count as not too big.
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const bool sums = it.key() == QLatin1String("balances") || it.key() == QLatin1String("split");
        if (moneyTooBig(it.value(), sums || keys.contains(it.key())))
            return true;
    }
    return false;
}

} // namespace

DemoBackend::Reply DemoBackend::Reply::error(int status, const QString &message, const QString &code)
{
    // The "code" key is left out when there is none, so a client can test for its presence. The
    // empty content type in the result makes handle() send the body as JSON.
    QJsonObject body{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        body.insert(QStringLiteral("code"), code);
    return {status, body, {}, {}};
}

// The club floor's routes (floor_routes.cpp).
void addFloorRoutes(DemoBackend &backend);

DemoBackend::DemoBackend(QObject *parent) : QObject(parent)
{
    // Resources linked in from a static library are not registered by themselves; without this
    // line before the first loadJson() the files could be reported missing.
    Q_INIT_RESOURCE(demo_data);
    // Every file of data/ is one top-level key of the state: staff.json → "staff".
    for (const char *name : {"club", "staff", "roles", "settings", "shift", "products", "bills", "redzone", "floor", "money"}) {
        const QJsonObject part = loadJson(QLatin1String(name) + QStringLiteral(".json"));
        // insert() replaces, so if two files held the same top-level key, the one later in the
        // list would win.
        for (auto it = part.begin(); it != part.end(); ++it)
            _state.insert(it.key(), it.value());
    }
    // A child as well, so a test finds the listening servers (to stop the
    // back end and start it again) without the back end owning that.
    _host = std::make_unique<HttpHost>([this](const HttpRequestInfo &info, QHttpServerResponder &&r) {
        // The responder can only be moved, not copied, so it is handed on to handle(), which
        // answers through it or lets it go unanswered.
        handle(info, std::move(r));
    }, this);
    // Order matters: handle() takes the first route that fits. A pattern ending in ":id" added
    // before one of the same length and method ending in a fixed word would take that word as an
    // id. Some sets also build on records of earlier ones, as their declarations note.
    addAuthRoutes(*this);
    addClubRoutes(*this);
    addCashRoutes(*this);
    addFileRoutes(*this);
    addStockRoutes(*this);
    addStaffRoutes(*this);
    addAdjustRoutes(*this);
    addCloseRoutes(*this);
    addJournalRoutes(*this);
    addSignupRoutes(*this);
    addFrameRoutes(*this);
    addHomeRoutes(*this);
    addBillsRoutes(*this);
    addFeedRoutes(*this);
    addRedzoneRoutes(*this);
    addLinksRoutes(*this);
    addPayRoutes(*this);
    addBarCountRoutes(*this);
    addOrdersRoutes(*this);
    addBarRoutes(*this);
    addInventoryRoutes(*this);
    addLostRoutes(*this);
    addAccRoutes(*this);
    addZonesRoutes(*this);
    addFloorRoutes(*this);
    // Before the books count the past shifts' drawers.
    demoKeepLastShift(*this);
    addWagesRoutes(*this);
    addCreditRoutes(*this);
    addPurchasingRoutes(*this);
    addSuppliersRoutes(*this);
    addTasksRoutes(*this);
    addMoneyRoutes(*this);
    addOrvoBankRoutes(*this);
    addPaymentsRoutes(*this);
    addCallsRoutes(*this);
    addBookingsRoutes(*this);
    addReportsRoutes(*this);
    addSettingsRoutes(*this);
    addReportsMoneyRoutes(*this);
    addTechRoutes(*this);
    addServiceRoutes(*this);
    demoBookPastPayments(*this);
    demoSeedPayMarks(*this);
}

DemoBackend::~DemoBackend() = default;

void DemoBackend::startWithoutShift()
{
    // The sample shift never ran: what it did is undone.
    if (const auto sample = store().shift()) {
        // Both calls need the sample shift's number, so they come before the shift is set to null
        // below.
        demoTasksUndone(*this, sample->number);
        demoTechShiftUndone(*this, sample->number);
    }
    QJsonObject st = store().shiftState();
    // Just these keys are reset; whatever else shiftState() holds is kept as it was.
    st.insert(QStringLiteral("shift"), QJsonValue::Null);
    st.insert(QStringLiteral("summary"), QJsonObject{});
    st.insert(QStringLiteral("ops"), QJsonArray{});
    st.insert(QStringLiteral("adjustments"), QJsonArray{});
    // Must be written back before the invoices are matched again, since that goes by the shifts as
    // they now stand.
    store().setShiftState(st);
    // Invoices uploaded since came in after the last close: no shift ran.
    demoInvoicesNameTheirShifts(*this);
    // Nor did its cash events: none waits for the director's decision.
    QJsonObject book = _state.value(QStringLiteral("orvobank")).toObject();
    // value().toObject() gives a copy, so the changed book has to be inserted again to reach
    // _state. The same holds for barOrders below.
    book.insert(QStringLiteral("pending"), QJsonArray{});
    _state.insert(QStringLiteral("orvobank"), book);
    store().clearTakes();
    demoFreshShiftRecords(*this);
    _state.insert(QStringLiteral("todoMarks"), QJsonObject{});
    _state.insert(QStringLiteral("bonusHistory"), QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
    _state.remove(QStringLiteral("barCount"));
    // The queue of the bar starts empty; orders guests send come later.
    QJsonObject orders = _state.value(QStringLiteral("barOrders")).toObject();
    orders.insert(QStringLiteral("tickets"), QJsonArray{});
    orders.insert(QStringLiteral("lounge"), QJsonArray{});
    _state.insert(QStringLiteral("barOrders"), orders);
}

quint16 DemoBackend::listen(quint16 port)
{
    // base() builds its address from this port, so it is of use only after listen() has run; until
    // then the port is 0.
    _port = _host->listenLocal(port);
    return _port;
}

void DemoBackend::serveFrom(QThread *thread)
{
    // Must be called from the thread the object lives in now, and the back end must have no
    // parent, or Qt refuses the move. The host is a child and goes along, so the second call finds
    // it already there.
    moveToThread(thread);
    _host->moveToThread(thread);
}

QString DemoBackend::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

void DemoBackend::route(const QByteArray &method, const QString &pattern, Route handler, bool open)
{
    // A leading slash gives an empty first part: "/api/x" becomes "", "api", "x". Request paths
    // are split the same way in handle(), so the parts line up by index.
    _routes.push_back({method, pattern.split(QLatin1Char('/')), std::move(handler), open});
}

QStringList DemoBackend::patterns(const QByteArray &method) const
{
    QStringList out;
    for (const Entry &e : _routes)
        if (e.method == method)
            out << e.parts.join(QLatin1Char('/'));
    return out;
}

std::optional<QJsonObject> DemoBackend::employee(qint64 id) const
{
    // The developer stands in no staff list; his record is put together on each call from
    // tech.dev. As handle() looks the person up for every request, switching his access off works
    // at once, even for tokens already issued. The password is not copied into the record.
    if (id == developerId) {
        // Switched off, his sign-ins end with it.
        const QJsonObject dev = _state.value(QStringLiteral("tech")).toObject().value(QStringLiteral("dev")).toObject();
        if (!dev.value(QStringLiteral("on")).toBool() || !dev.value(QStringLiteral("hasPassword")).toBool())
            return std::nullopt;
        return QJsonObject{{QStringLiteral("id"), developerId},
                           {QStringLiteral("name"), QStringLiteral("Разработчик")},
                           {QStringLiteral("role"), QStringLiteral("DEVELOPER")},
                           {QStringLiteral("login"), dev.value(QStringLiteral("login"))}};
    }
    QJsonArray everyone = staff();
    for (const QJsonValue &v : otherStaff())
        everyone.append(v);
    // The sample club's people come first, so they would win if an id were found in both lists;
    // addOtherStaff() picks ids that avoid this.
    for (const QJsonValue &v : everyone) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("id")).toInteger() == id)
            return e;
    }
    return std::nullopt;
}

QJsonArray DemoBackend::clubs() const
{
    // The sample club has its own key and the others share "clubs". While that key is absent it
    // reads as an empty array, so the list is then just the sample club.
    QJsonArray out{_state.value(QStringLiteral("club"))};
    for (const QJsonValue &v : _state.value(QStringLiteral("clubs")).toArray())
        out.append(v);
    return out;
}

std::optional<QJsonObject> DemoBackend::club(const QString &code) const
{
    for (const QJsonValue &v : clubs())
        if (v.toObject().value(QStringLiteral("code")).toString() == code)
            return v.toObject();
    return std::nullopt;
}

QString DemoBackend::clubOf(const QJsonObject &employee) const
{
    const QString code = employee.value(QStringLiteral("club")).toString();
    return code.isEmpty() ? _state.value(QStringLiteral("club")).toObject().value(QStringLiteral("code")).toString() : code;
}

// Compares through clubOf(), so people who carry no club code are found under the sample club's
// code.
QJsonArray DemoBackend::staffOf(const QString &code) const
{
    QJsonArray out;
    for (const QJsonArray &list : {staff(), otherStaff()})
        for (const QJsonValue &v : list)
            if (clubOf(v.toObject()) == code)
                out.append(v);
    return out;
}

qint64 DemoBackend::addOtherStaff(QJsonObject person)
{
    // The new id is one past the highest in both lists, and at least 100: with ids 1 to 12 the
    // next is 100, then 101. An id already in person is overwritten.
    qint64 id = 100;
    for (const QJsonArray &list : {staff(), otherStaff()})
        for (const QJsonValue &v : list)
            id = std::max(id, v.toObject().value(QStringLiteral("id")).toInteger() + 1);
    person.insert(QStringLiteral("id"), id);
    QJsonArray others = otherStaff();
    others.append(person);
    _state.insert(QStringLiteral("otherStaff"), others);
    return id;
}

bool DemoBackend::loginTaken(const QString &login) const
{
    // Case and outer spaces of the wanted login are ignored, so " Anna " clashes with "anna". An
    // empty login is never taken; otherwise it would match everyone who has none. The developer's
    // login stays reserved even while his access is off.
    const QString wanted = login.trimmed().toLower();
    const QJsonObject dev = _state.value(QStringLiteral("tech")).toObject().value(QStringLiteral("dev")).toObject();
    if (!wanted.isEmpty() && dev.value(QStringLiteral("login")).toString().toLower() == wanted)
        return true;
    for (const QJsonArray &list : {staff(), otherStaff()})
        for (const QJsonValue &v : list)
            if (!wanted.isEmpty() && v.toObject().value(QStringLiteral("login")).toString().toLower() == wanted)
                return true;
    return false;
}

std::optional<QJsonObject> DemoBackend::developer(const QString &login, const QString &password) const
{
    const QJsonObject dev = _state.value(QStringLiteral("tech")).toObject().value(QStringLiteral("dev")).toObject();
    const QString own = dev.value(QStringLiteral("password")).toString();
    // An empty stored password matches nothing, so an account without one cannot be entered. The
    // login ignores case and outer spaces, the password must be exact. Whether his access is on is
    // left to employee().
    if (login.isEmpty() || own.isEmpty() || password != own
        || dev.value(QStringLiteral("login")).toString().toLower() != login.trimmed().toLower())
        return std::nullopt;
    return employee(developerId);
}

bool DemoBackend::mayEnter(const QJsonObject &e)
{
    // A missing "fired" or "status" counts as allowed, so records without these fields may enter,
    // the developer's made-up one among them.
    return !e.value(QStringLiteral("fired")).toBool()
           && e.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE")) == QLatin1String("ACTIVE");
}

QJsonObject DemoBackend::meJson(const QJsonObject &employee) const
{
    const QString role = employee.value(QStringLiteral("role")).toString();
    const QJsonObject roles = _state.value(QStringLiteral("roles")).toObject();
    const QJsonObject club = this->club(clubOf(employee)).value_or(QJsonObject{});
    // An undefined value drops its key from a QJsonObject, so an unknown role or club simply
    // leaves its fields out. photoId is given an explicit null instead, so that the key is there
    // even without a photo.
    return {
        {QStringLiteral("id"), employee.value(QStringLiteral("id"))},
        {QStringLiteral("name"), employee.value(QStringLiteral("name"))},
        {QStringLiteral("role"), role},
        {QStringLiteral("roleLabel"), roles.value(role).toObject().value(QStringLiteral("label"))},
        {QStringLiteral("permissions"), roles.value(role).toObject().value(QStringLiteral("permissions"))},
        {QStringLiteral("club"), club.value(QStringLiteral("flags"))},
        {QStringLiteral("photoId"), employee.contains(QStringLiteral("photo")) ? employee.value(QStringLiteral("photo")) : QJsonValue()},
    };
}

bool DemoBackend::can(const QJsonObject &employee, const QString &permission) const
{
    const QString role = employee.value(QStringLiteral("role")).toString();
    // The owner passes whatever the roles data lists for him. For others the permission must stand
    // in the role's list; an unknown role has an empty list and is refused.
    if (role == QLatin1String("OWNER"))
        return true;
    const QJsonArray perms = _state.value(QStringLiteral("roles")).toObject().value(role).toObject()
                                 .value(QStringLiteral("permissions")).toArray();
    return perms.contains(permission);
}

QString DemoBackend::signIn(qint64 employeeId)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words, 4);
    QString token;
    // Each word is padded to eight hex digits, 0x1f becoming "0000001f", so a token is always 32
    // characters long. Earlier tokens of the same employee stay valid.
    for (quint32 w : words)
        token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    _tokens.insert(token, employeeId);
    return token;
}

void DemoBackend::signOut(const QString &token, bool everywhere)
{
    // The owner of the token is read before it is removed, as the sweep below needs the id. An
    // unknown token gives -1, and then nobody else is signed out.
    const qint64 id = _tokens.value(token, -1);
    _tokens.remove(token);
    if (!everywhere || id < 0)
        return;
    // erase() returns the next valid iterator; stepping on from an erased one would be undefined.
    for (auto it = _tokens.begin(); it != _tokens.end();)
        it = it.value() == id ? _tokens.erase(it) : std::next(it);
}

void DemoBackend::signOutEmployee(qint64 employeeId)
{
    for (auto it = _tokens.begin(); it != _tokens.end();)
        it = it.value() == employeeId ? _tokens.erase(it) : std::next(it);
}

DemoBackend::Reply DemoBackend::once(const Request &, const std::function<Reply()> &write)
{
    return write();
}

DemoBackend::Reply DemoBackend::keyed(Request &request, const Route &handler)
{
    const QJsonValue key = request.body.value(QStringLiteral("clientId"));
    // Without a usable key there is nothing to recognise a repeat by, so the handler runs each
    // time. An array body ends here as well, because request.body is then empty.
    if (request.method == "GET" || !key.isString() || key.toString().isEmpty())
        return handler(request);
    // The fingerprint is taken before the handler runs, as the handler may change the request.
    // QJsonObject keeps its keys sorted, so the same fields sent in another order still compare
    // equal. The path is part of it, so a key reused on another route is refused too.
    QJsonObject rest = request.body;
    rest.remove(QStringLiteral("clientId"));
    const QByteArray print = request.method + ' ' + request.path.toUtf8() + ' '
                             + QJsonDocument(rest).toJson(QJsonDocument::Compact);
    const auto it = _done.constFind(key.toString());
    // For example, key "a1" with amount 500 is booked once; sent again with 500 it gets the stored
    // reply without running the handler, and with 700 it gets 422.
    if (it != _done.constEnd()) {
        if (it->print != print)
            return Reply::error(422, QStringLiteral("Этот ключ записи уже использован с другими значениями"),
                                QStringLiteral("KEY_REUSED"));
        return it->reply;
    }
    Reply reply = handler(request);
    // A refusal booked nothing: the same key may come again and be booked.
    if (reply.status < 400) {
        _done.insert(key.toString(), {print, reply});
        ++_booked[request.path];
    }
    return reply;
}

QString DemoBackend::nowIso()
{
    return demo::demoNow().toString(Qt::ISODateWithMs);
}

void DemoBackend::handle(const HttpRequestInfo &info, QHttpServerResponder &&responder)
{
    Request request;
    request.method = info.method;
    request.path = info.path;
    request.query = QUrlQuery(info.query);
    if (!info.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(info.body);
        // An array body reaches handlers through rawBody alone, while body stays empty. Text that
        // does not parse leaves both empty rather than failing the request, so handlers must check
        // the fields they need.
        request.rawBody = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        request.body = doc.object();
    }
    const QByteArray auth = info.headers.value("authorization");
    // The prefix is seven characters long, space included, which mid(7) cuts off. Any other scheme
    // leaves the token empty.
    if (auth.startsWith("Bearer "))
        request.token = QString::fromUtf8(auth.mid(7));
    // A token outlives nobody's right to work: a dismissed or suspended
    // person's every request is refused as if signed out.
    if (_tokens.contains(request.token)) {
        // Only request.me stays unset; the token itself is kept. A person let back in can go on
        // with it, unless signOutEmployee() has removed it.
        const auto person = employee(_tokens.value(request.token));
        if (person && mayEnter(*person))
            request.me = person;
    }

    const QStringList parts = info.path.split(QLatin1Char('/'));
    // Stands when no route fits, which includes a known path asked with another method.
    Reply reply = Reply::error(404, QStringLiteral("Не найдено"));
    for (const Entry &entry : _routes) {
        if (entry.method != info.method || entry.parts.size() != parts.size())
            continue;
        QStringList params;
        bool match = true;
        // Splitting comes before decoding, so an encoded slash (%2F) stays inside its parameter.
        // "/x/:id" against "/x/7" gives the parameter "7"; against "/x/" it gives an empty one,
        // which the handler has to deal with.
        for (int i = 0; i < parts.size() && match; ++i) {
            if (entry.parts[i].startsWith(QLatin1Char(':')))
                params << QUrl::fromPercentEncoding(parts[i].toUtf8());
            else
                match = entry.parts[i] == parts[i];
        }
        if (!match)
            continue;
        request.params = params;
        // Sign-in is checked before the sums, so a stranger gets 401 whatever the body holds. A
        // refusal at either check never reaches keyed(), so its clientId stays free and the
        // corrected write can use it.
        if (!entry.open && !request.me)
            reply = Reply::error(401, QStringLiteral("Войдите заново"));
        else if (request.method != "GET" && moneyTooBig(request.rawBody))
            reply = Reply::error(400, QStringLiteral("Слишком большое число: больше %1 не бывает").arg(moneyText(kDemoMaxMoney)),
                                 QStringLiteral("TOO_BIG"));
        else
            reply = keyed(request, entry.handler);
        break;
    }
    // Comes after the handler, so the write is already in the state and its reply in _done: a
    // retry with the same clientId gets the answer that was lost here.
    if (_drop && _drop(request)) {
        if (info.socket)
            info.socket->abort();
        return;
    }
    // The content type alone tells a file from JSON, so an empty file is still sent as a file.
    if (!reply.contentType.isEmpty()) {
        HttpHost::reply(responder, reply.status, reply.raw, reply.contentType);
        return;
    }
    // A reply whose body is neither an object nor an array goes out with its status and no bytes
    // at all.
    QByteArray body;
    if (reply.body.isObject())
        body = QJsonDocument(reply.body.toObject()).toJson(QJsonDocument::Compact);
    else if (reply.body.isArray())
        body = QJsonDocument(reply.body.toArray()).toJson(QJsonDocument::Compact);
    HttpHost::reply(responder, reply.status, body);
}
