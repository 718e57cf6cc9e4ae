// The tray icon as KDE Plasma and GNOME's AppIndicator see it: a StatusNotifierItem on
// the session bus. The test brings the bus (a private dbus-daemon) and the host's side (a
// stand-in org.kde.StatusNotifierWatcher), runs the real client against temper-server on
// loopback on a desktop without an X11 tray, and reads the item the way a host does.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QtEndian>
#include <csignal>

#include "client/tray/core/TrayDigits.h"
#include "client/tray/ui/DigitalIcon.h"
#include "tests/desktop/SessionSupport.h"

namespace norvela::testing {
namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// What a tray host offers: items register here, and it says a host is present.
class StandInWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    QStringList Items() const { return items_; }
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // A bus name, or an object path on the caller's own connection.
        items_ << (service.startsWith('/') ? message.service() : service);
        emit StatusNotifierItemRegistered(items_.last());
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

// The ARGB32 images of a(iiay), in network byte order.
std::vector<QImage> ReadImages(const QDBusArgument& arg) {
    std::vector<QImage> images;
    arg.beginArray();
    while (!arg.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> width >> height >> bytes;
        arg.endStructure();
        QImage image(width, height, QImage::Format_ARGB32);
        if (bytes.size() == qsizetype{4} * width * height) {
            for (int i = 0; i < width * height; ++i) {
                image.setPixel(i % width, i / width, qFromBigEndian<quint32>(bytes.data() + 4 * i));
            }
        }
        images.push_back(image);
    }
    arg.endArray();
    return images;
}

struct MenuItem {
    int id = 0;
    QString label;
    std::vector<MenuItem> children;
    const MenuItem* Find(const QString& text) const {
        for (const MenuItem& child : children) {
            if (child.label == text) {
                return &child;
            }
        }
        return nullptr;
    }
    QStringList Labels() const {
        QStringList labels;
        for (const MenuItem& child : children) {
            labels << child.label;
        }
        return labels;
    }
};

// One node of the dbusmenu layout, (ia{sv}av).
MenuItem ReadMenu(const QDBusArgument& arg) {
    MenuItem item;
    QVariantMap properties;
    arg.beginStructure();
    arg >> item.id >> properties;
    item.label = properties.value("label").toString();
    if (properties.value("type").toString() == "separator") {
        item.label = "-";
    }
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        item.children.push_back(ReadMenu(qvariant_cast<QDBusArgument>(child.variant())));
    }
    arg.endArray();
    arg.endStructure();
    return item;
}

// A process held still (SIGSTOP) for a scope: the window manager, so that it answers late.
class StoppedProcess {
public:
    explicit StoppedProcess(int pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;
    ~StoppedProcess() { ::kill(pid_, SIGCONT); }

private:
    int pid_;
};

class TrayDBusTest : public ::testing::TestWithParam<ClientBuild> {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start";
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.Address(), "tray-host"));
        ASSERT_TRUE(connection_->isConnected());
        ASSERT_TRUE(connection_->registerObject("/StatusNotifierWatcher", &watcher_,
                                                QDBusConnection::ExportAllContents));
        ASSERT_TRUE(connection_->registerService("org.kde.StatusNotifierWatcher"));
        ASSERT_TRUE(server_.Started());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus("tray-host"); }

    std::unique_ptr<ClientProcess> StartClient() {
        QProcessEnvironment env;
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.Address());
        return std::make_unique<ClientProcess>(
            GetParam(), kAddress,
            std::map<QString, QString>{{"TIShow", "1"}, {"TrayTrans", "0"}, {"TIBold", "0"}}, env);
    }

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcher_.Items().value(0), path, interface, method);
        call.setArguments(args);
        return connection_->call(call, QDBus::BlockWithGui, 5000);
    }
    QVariant Property(const QString& name) {
        const QDBusMessage reply = Call("/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                                        "Get", {kItemInterface, name});
        return reply.arguments().isEmpty() ? QVariant()
                                           : reply.arguments()[0].value<QDBusVariant>().variant();
    }
    QString MenuPath() { return Property("Menu").value<QDBusObjectPath>().path(); }
    // Every image of IconPixmap equals the digital icon of `t` drawn at its size.
    ::testing::AssertionResult IconShows(double t) {
        const std::vector<QImage> images =
            ReadImages(Property("IconPixmap").value<QDBusArgument>());
        if (images.empty()) {
            return ::testing::AssertionFailure() << "no IconPixmap";
        }
        const TrayDigits digits = MakeTrayDigits(t, kStyle);
        // NORVELA_TEST_SHOTS=FOLDER keeps the images a host is sent, to look at.
        if (const QString shots = qEnvironmentVariable("NORVELA_TEST_SHOTS"); !shots.isEmpty()) {
            for (const QImage& image : images) {
                image.save(QStringLiteral("%1/tray-%2-%3-%4px.png")
                               .arg(shots, GetParam().name, QString::number(t))
                               .arg(image.width()));
            }
        }
        for (const QImage& image : images) {
            if (image.width() != image.height() ||
                image != Text2Icon(digits, false, image.width()).convertToFormat(image.format())) {
                return ::testing::AssertionFailure()
                       << "the " << image.width() << " px image is not \"" << digits.Text << "\"";
            }
        }
        return ::testing::AssertionSuccess() << images.size() << " sizes";
    }
    MenuItem Menu() {
        const QDBusMessage reply = Call(Property("Menu").value<QDBusObjectPath>().path(),
                                        kMenuInterface, "GetLayout", {0, -1, QStringList()});
        return reply.arguments().size() == 2 ? ReadMenu(reply.arguments()[1].value<QDBusArgument>())
                                             : MenuItem();
    }

    static constexpr TrayIconStyle kStyle{0, 1, {255, 16776960, 16711680, 65535}, 0};
    const QString kAddress = QStringLiteral("127.0.0.31");
    PrivateSessionBus bus_;
    std::unique_ptr<QDBusConnection> connection_;
    StandInWatcher watcher_;
    SensorServer server_{kAddress, "-12.5"};
};

TEST_P(TrayDBusTest, TheItemShowsTheDigitsTheTipAndTheMenuAndActivationShowsAndHides) {
    const auto client = StartClient();
    ASSERT_TRUE(WaitFor([&] { return !watcher_.Items().isEmpty(); }, 10s))
        << "no item registered; " << client->Program().Stderr().toStdString();
    ASSERT_TRUE(client->WaitForTemper("-12.5"));

    // The digits, in the colours below zero, at every size sent.
    EXPECT_TRUE(WaitFor([&] { return bool(IconShows(-12.5)); }, 5s)) << IconShows(-12.5);
    const QDBusArgument tip = Property("ToolTip").value<QDBusArgument>();
    QString tipIcon, tipTitle, tipText;
    tip.beginStructure();
    tip >> tipIcon;
    ReadImages(tip);
    tip >> tipTitle >> tipText;
    tip.endStructure();
    EXPECT_TRUE((tipTitle + tipText).contains("-12.5 °C\n")) << tipTitle.toStdString();
    EXPECT_TRUE((tipTitle + tipText).contains(" в ")) << tipTitle.toStdString();

    // A new value and the other colour pair.
    server_.SetValue("3.5");
    ASSERT_TRUE(client->WaitForTemper("3.5"));
    EXPECT_TRUE(WaitFor([&] { return bool(IconShows(3.5)); }, 5s)) << IconShows(3.5);

    // The host's menu holds the client's items, the formats filled in.
    const MenuItem menu = Menu();
    EXPECT_EQ(menu.Labels(),
              (QStringList{"Скрыть", "-", "Вид", "Формат", "История…", "Настройка", "E_xit"}));
    if (const MenuItem* view = menu.Find("Вид")) {
        EXPECT_EQ(view->Labels(), (QStringList{"Полный", "Краткий"}));
    }
    // A host asks for the items of the menu it opens.
    if (const MenuItem* formats = menu.Find("Формат")) {
        Call(MenuPath(), kMenuInterface, "AboutToShow", {formats->id});
    }
    if (const MenuItem* formats = Menu().Find("Формат")) {
        ASSERT_EQ(formats->children.size(), 10u);
        EXPECT_EQ(formats->children[0].label, "+3.5");
    } else {
        ADD_FAILURE() << "no Формат";
    }

    // A left click on the icon hides the window and shows it again, the second click as
    // fast as a program can send it.
    const qint64 pid = client->Program().Pid();
    ASSERT_EQ(ShownX11Windows(pid).size(), 1u);
    Call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
    EXPECT_TRUE(WaitFor([&] { return ShownX11Windows(pid).empty(); }, 10s));
    EXPECT_EQ(Menu().Labels().value(0), "Показать");
    Call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
    EXPECT_TRUE(WaitFor([&] { return ShownX11Windows(pid).size() == 1; }, 10s))
        << Describe(ShownX11Windows(pid)) << "\n"
        << client->Program().Stderr().toStdString();

    // "Скрыть" chosen in the host's menu.
    const int hide = Menu().children.empty() ? 0 : Menu().children[0].id;
    Call(MenuPath(), kMenuInterface, "Event",
         {hide, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(WaitFor([&] { return ShownX11Windows(pid).empty(); }, 10s));

    // The window manager answers a hide late: the second click comes before the answer.
    // Shown at once, the window would be taken off the screen by that answer; it waits
    // for it instead.
    const int wm = qEnvironmentVariableIntValue("NORVELA_TEST_WM_PID");
    if (wm <= 0) {
        GTEST_SKIP() << "NORVELA_TEST_WM_PID not set: run under desktop-session.sh";
    }
    Call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
    ASSERT_TRUE(WaitFor([&] { return ShownX11Windows(pid).size() == 1; }, 10s));
    {
        const StoppedProcess stopped(wm);
        Call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
        EXPECT_TRUE(WaitFor([&] { return ShownX11Windows(pid).empty(); }, 10s));
        Call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
        EXPECT_EQ(Menu().Labels().value(0), "Скрыть");  // the client has taken the click
    }
    EXPECT_TRUE(WaitFor([&] { return ShownX11Windows(pid).size() == 1; }, 10s))
        << Describe(ShownX11Windows(pid)) << "\n"
        << client->Program().Stderr().toStdString();
    EXPECT_EQ(client->Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, TrayDBusTest, ::testing::ValuesIn(kClientBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace norvela::testing

#include "TrayDBusTest.moc"
