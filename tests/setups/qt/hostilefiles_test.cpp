#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStringList>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/qt/plaintextbox.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"

// Setup files from anyone and names from anywhere: a description is plain
// text, so that its markup reads no local file; a name that is not UTF-8
// opens and saves under its own bytes.
namespace {

// Whether anything opened the FIFO for reading while it was watched: only
// then does a writer's open that does not wait succeed. Its close ends a
// reader's wait, so that a faulty window shows itself without hanging.
class FifoWatch {
public:
    explicit FifoWatch(std::string path) : path(std::move(path))
    {
        thread = std::thread([this] {
            while (!stop) {
                const int descriptor = ::open(this->path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (descriptor >= 0) {
                    opened = true;
                    ::close(descriptor);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoWatch() { finish(); }
    bool finish()
    {
        stop = true;
        if (thread.joinable()) thread.join();
        return opened;
    }

private:
    std::string path;
    std::atomic<bool> stop{false}, opened{false};
    std::thread thread;
};

TEST(DescriptionBox, AnImageInADescriptionReadsNothing)
{
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("tamsevo-image-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QString name = QStringLiteral("Slab\nof <b>two</b>");
    // A FIFO, not /dev/zero: a faulty window would read all memory from that.
    const QString description =
        QStringLiteral("Watch: <img src=\"%1\"> echo").arg(QString::fromStdString(fifo.string()));
    {
        FifoWatch watch(fifo.string());
        SetupDialogs().showDescription(nullptr, name, description);
        QTest::qWait(300);
        EXPECT_FALSE(watch.finish()) << "the window opened the image's file";
        QWidget* shown = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("setupDescription") && window->isVisible())
                shown = window;
        ASSERT_NE(shown, nullptr);
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), description);
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Slab\\x0aof <b>two</b>"));
        shown->close();
    }
    std::filesystem::remove(fifo);
}

// The worst of a hostile user's files, opened in the window (File > Open, a
// drop, Recent go the same way): refused in one short message, nothing
// changed, the window alive.
TEST(HostileFiles, AreRefusedInTheWindowWithAShortMessage)
{
    const std::string head = R"({"tamsevo-setup": 2, )";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"a version nested 100,000 deep",
         R"({"tamsevo-setup": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"a member nested 100,000 deep", head + R"("name": )" +
                                             [] {
                                                 std::string text;
                                                 for (int k = 0; k < 100000; ++k) text += R"({"a": )";
                                                 return text + "1" + std::string(100000, '}');
                                             }() +
                                             "}"},
        {"an unknown member of 4 MB", head + "\"" + std::string(4000000, 'k') + "\": 1}"},
        {"an unended text of 4 MB", head + R"("name": ")" + std::string(4000000, 'n')},
        {"a member named twice", head + R"("gain": 3, "gain": 4})"},
        {"a NUL byte", head + R"("gain": 3})" + std::string(1, '\0') + "junk"},
        {"a gain of 1e-300", head + R"("gain": 1e-300})"},
    };
    LabProgram<ScriptedWindowSystem> program;
    SetupActions& setups = *program.form.setupActions();
    std::vector<QString> failures;
    setups.dialogs.reportFailure = [&](QWidget*, const QString&, const QString& message) {
        failures.push_back(message);
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tamsevo-hostile-" + std::to_string(::getpid()) + ".json");
    const float gain = program.sim.view.fieldScale;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream(file, std::ios::binary) << row.text;
        }
        failures.clear();
        EXPECT_FALSE(setups.openSetup(QString::fromStdString(file.string())));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_LE(failures[0].size(), 600) << failures[0].toStdString();
        EXPECT_EQ(program.sim.view.fieldScale, gain);
    }
    std::filesystem::remove(file);
}

// Ten thousand layer trains that pile their layers on each other open at
// once, cut short where their one budget ran out, and the user is told.
TEST(LayerBudget, ASetupOfThousandsOfTrainsOpensAndTellsWhereItWasCut)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tamsevo-trains-" + std::to_string(::getpid()) + ".json");
    ::Setup setup;
    setup.profile.assign(10000, ProfileLayers{-2999, 3000, 0, 3001, 4});
    {
        std::ofstream(file, std::ios::binary) << setupText(setup);
    }
    LabProgram<ScriptedWindowSystem> program;
    SetupActions& setups = *program.form.setupActions();
    std::vector<QString> failures;
    setups.dialogs.reportFailure = [&](QWidget*, const QString&, const QString& message) {
        failures.push_back(message);
    };
    ASSERT_TRUE(setups.openSetup(QString::fromStdString(file.string())));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].startsWith(QString::fromStdString(file.string()) + QStringLiteral(": profile[")))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("budget"))) << failures[0].toStdString();
    EXPECT_EQ(program.sim.line.grid(0, 0, 3000).dielectricConstant, 4.0f);
    std::filesystem::remove(file);
}

// A settings file edited by hand to hold thousands of recent setups gives
// the menu the newest few.
TEST(RecentSetups, TheListIsCappedWhenRead)
{
    QStringList many{QStringLiteral("/tmp/") + QString(1000000, QLatin1Char('n'))};
    for (int k = 0; k < 5000; ++k) many << QStringLiteral("/tmp/setup%1.json").arg(k);
    QSettings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo"))
        .setValue(QStringLiteral("setups/recent"), many);
    LabProgram<ScriptedWindowSystem> program;
    const QStringList recent = program.form.setupActions()->recentFiles();
    EXPECT_EQ(recent, many.mid(1, SetupActions::mostRecent)) << "no name longer than a path can be";
    QSettings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo")).remove(QStringLiteral("setups/recent"));
}

// Bytes that are no UTF-8, as a name from an older system may hold.
TEST(LocalNames, ASetupNamedInBytesOpensAndSavesUnderThem)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tamsevo-names-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string name = (folder / "caf\xe9 \xff.json").string();
    ::Setup setup;
    setup.name = "Bytes";
    setup.profile = {ProfileRange{100, 200, 4}};
    {
        std::ofstream(name, std::ios::binary) << setupText(setup);
    }
    LabProgram<ScriptedWindowSystem> program;
    SetupActions& setups = *program.form.setupActions();
    std::vector<QString> failures;
    setups.dialogs.reportFailure = [&](QWidget*, const QString&, const QString& message) {
        failures.push_back(message);
    };
    setups.dialogs.showDescription = [](QWidget*, const QString&, const QString&) {};
    ASSERT_TRUE(setups.openLocalSetup(name)) << (failures.empty() ? "" : failures.front().toStdString());
    EXPECT_EQ(program.sim.line.grid(0, 0, 150).dielectricConstant, 4.0f);

    // Save writes the same file, no other.
    program.sim.line.grid(0, 0, 150).dielectricConstant = 9;
    setups.saveAction->trigger();
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
    const SetupRead again = readSetupFile(name);
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(again.setup.profile.size(), 3u) << "4, the cell changed to 9, 4";
    EXPECT_EQ(std::get<ProfileRange>(again.setup.profile[1]).eps, 9);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "no file of another name";
    std::filesystem::remove_all(folder);
}

} // namespace
