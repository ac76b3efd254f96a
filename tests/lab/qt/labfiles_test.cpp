#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <future>
#include <string>

#include "lab/qt/labfiles.h"
#include "support/temporaryfolder.h"

// An export to a FIFO, through the window's own path: the save dialog
// chooses it, the export writes it.
namespace {

class FifoExport : public TemporaryFolder {
protected:
    void SetUp() override
    {
        TemporaryFolder::SetUp();
        if (HasFatalFailure()) return;
        fifo = path("pipe");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        dialogs.chooseFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            return QString::fromStdString(fifo);
        };
        dialogs.reportFailure = [this](QWidget*, const QString&, const QString& message) {
            reported = message.toStdString();
        };
    }

    ExportOutcome exportText(const std::string& text)
    {
        return exportFile(dialogs, nullptr, "Export line", "line.csv", "CSV (*.csv)",
                          [&text](const std::string& path) { return writeOutputFile(path, text); });
    }

    std::string fifo;
    ExportDialogs dialogs;
    std::string reported;
};

// The window must not wait for a reader that may never come. Should the
// export wait all the same, a reader is opened after a while, so the test
// fails instead of hanging.
TEST_F(FifoExport, NoReaderIsRefusedRatherThanWaitedFor)
{
    auto outcome = std::async(std::launch::async, [this] { return exportText("x\n"); });
    if (outcome.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int reader = open(fifo.c_str(), O_RDONLY);
        outcome.wait();
        close(reader);
        FAIL() << "the export waited for a reader";
    }
    EXPECT_EQ(outcome.get(), ExportOutcome::failed);
    EXPECT_NE(reported.find("no program is reading"), std::string::npos) << reported;
    struct stat status {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(FifoExport, AReaderGetsTheWholeText)
{
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(exportText("cell,ex\n0,1\n"), ExportOutcome::written) << reported;
    std::string got(100, '\0');
    const ssize_t length = ::read(reader, got.data(), got.size());
    close(reader);
    got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_EQ(got, "cell,ex\n0,1\n");
}

} // namespace
