/*
 * Takes an export from the user's choice of file to bytes on disk, and makes the data that goes
 * there. exportFile drives the sequence: ask for a path, remember its folder, refuse a FIFO
 * without a reader, call the caller's write function, report a failure. The CSV and PNG writers
 * fit that function's result type, so their errors reach the same message box. The caption and
 * stamping functions stand apart from it and turn the lab's present state and a picture into a
 * captioned image.
 */
#include "lab/qt/labfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "files/optiontext.h"
#include "model/labmodel.h"
#include "platform/qt/plaintextbox.h"

namespace {

// Three parallel columns: index k in each is cell k, so they must grow together.
struct LineColumns {
    std::vector<double> ex, hy;
    std::vector<float> dielectricConstant;
};

LineColumns lineColumns(const Line& line)
{
    LineColumns columns;
    // The cells the grid holds of 0 .. cellCount: all of them on every line
    // the program makes.
    const int last = line.grid.exists() ? std::min<int>(line.cellCount, line.grid.highestZ()) : -1;
    // With cellCount 200 and highestZ 150 this copies cells 0 to 150, 151 values a column; without
    // a grid last is -1 and the columns stay empty.
    for (int k = 0; k <= last; ++k) {
        const GridCell& cell = line.grid(0, 0, k);
        columns.ex.push_back(cell.ex);
        columns.hy.push_back(cell.hy);
        columns.dielectricConstant.push_back(cell.dielectricConstant);
    }
    return columns;
}

// A FIFO held open for writing while the export writes it.
struct FifoHold {
    int descriptor = -1;
    FifoHold() = default;
    // A copy would close the same descriptor a second time, by when its number may belong to
    // another open file.
    FifoHold(const FifoHold&) = delete;
    FifoHold& operator=(const FifoHold&) = delete;
    ~FifoHold()
    {
        // 0 is a valid descriptor, so only a negative value means that nothing is held.
        if (descriptor >= 0) close(descriptor);
    }
};

// A FIFO that no program reads would hold the window until one did, so it
// is refused at once; one that is read is kept open through the write, so
// its reader meets the end of the text only after all of it. Empty when the
// write may go ahead.
std::string holdFifoReader(const std::string& path, FifoHold& hold)
{
    struct stat status {};
    // A path that cannot be examined, such as a file yet to be created, passes here too; the write
    // itself then meets any real error.
    if (stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) return {};
    // O_NONBLOCK makes opening a FIFO for writing fail with ENXIO when it has no reader, where a
    // plain open would wait.
    hold.descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (hold.descriptor >= 0) return {};
    // errno is read straight after the failed open, before another call can change it.
    const std::string cause = errno == ENXIO ? "it is a FIFO that no program is reading"
                                             : std::error_code(errno, std::generic_category()).message();
    return printableText("cannot write " + path + ": " + cause);
}

} // namespace

ExportDialogs::ExportDialogs()
    : chooseFile(
          [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
              return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
          }),
      reportFailure([](QWidget* parent, const QString& caption, const QString& message) {
          warnInPlainText(parent, caption, message);
      }),
      folder(QDir::currentPath())
{
}

ExportOutcome exportFile(ExportDialogs& dialogs, QWidget* parent, const QString& caption,
                         const QString& suggestedName, const QString& filter,
                         const std::function<WriteResult(const std::string& path)>& write)
{
    const QString path =
        dialogs.chooseFile(parent, caption, QDir(dialogs.folder).filePath(suggestedName), filter);
    if (path.isEmpty()) return ExportOutcome::cancelled;
    // Remembered before the write, so the next dialog starts here even if this export fails.
    dialogs.folder = QFileInfo(path).absolutePath();
    const std::string chosen = path.toStdString();
    // Lives until the function returns, so the FIFO stays open past the end of write.
    FifoHold hold;
    WriteResult result{holdFifoReader(chosen, hold)};
    if (result.ok()) result = write(chosen);
    if (result.ok()) return ExportOutcome::written;
    dialogs.reportFailure(
        parent, caption,
        QCoreApplication::translate("LabFiles",
                                    "The file was not written, and any file of that name is as it was.\n\n%1")
            .arg(QString::fromStdString(result.error)));
    return ExportOutcome::failed;
}

WriteResult writeCurrentLine(const std::string& path, const Simulation& sim)
{
    const LineColumns columns = lineColumns(sim.line);
    return writeLineCsv(path, sim.run.stepCount, columns.ex, columns.hy, columns.dielectricConstant);
}

WriteResult writePng(const std::string& path, const QImage& image)
{
    // Encoded in memory first: a picture that fails to encode never touches the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {"cannot write " + path + ": the picture could not be encoded"};
    return writeOutputFile(path, bytes.toStdString());
}

FrameCaption currentFrameCaption(const LabModel& lab)
{
    const RunState& run = lab.simulation().run;
    const SetupIdentity& identity = lab.identity();
    QString name = QString::fromStdString(identity.name);
    // Only the last suffix is dropped: "slab.v2.txt" gives "slab.v2".
    if (name.isEmpty() && !identity.file.empty())
        name = QFileInfo(QString::fromStdString(identity.file)).completeBaseName();
    return {run.stepCount, run.elapsedLength, run.elapsedSeconds, name.toStdString()};
}

QImage stampedImage(const QImage& picture, const FrameCaption& caption)
{
    const AnimationFrame band = renderCaptionBand(picture.width(), caption);
    // The new image starts uninitialised; the band fills the top rows and the picture the rest, so
    // a band 20 high over an 800 by 300 picture gives 800 by 320.
    QImage stamped(picture.width(), band.height + picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < band.height; ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, which is what allows this cast.
        auto* line = reinterpret_cast<QRgb*>(stamped.scanLine(y));
        for (int x = 0; x < band.width; ++x) {
            const Colour c = band.pixel(x, y);
            line[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    QPainter painter(&stamped);
    painter.drawImage(0, band.height, picture);
    return stamped;
}
