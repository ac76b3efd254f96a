#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/qt/plaintextbox.h"
#include "setups/qt/setupactions.h"

// An opened setup's description as the program shows it: plain text, so
// that markup in a file from anyone reads no local file.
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
            if (window->objectName() == QStringLiteral("setupDescription") && window->isVisible()) shown = window;
        ASSERT_NE(shown, nullptr);
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), description);
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Slab\\x0aof <b>two</b>"));
        shown->close();
    }
    std::filesystem::remove(fifo);
}

} // namespace
