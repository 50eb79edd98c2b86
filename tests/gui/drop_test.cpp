// Files dropped on the window: loaded by their extension as the File commands load them,
// with the same messages. What is no regular file is refused by every way into the window:
// drops, the command line and every open dialog.
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvallo::testing {
namespace {

// The other end of a pipe, kept ready while a command runs: a reader that opens the pipe is let
// through at once (a writer opens it and closes it, so the reader finds it empty) and counted.
// A window that opens the pipe thus fails the test instead of waiting for ever.
class PipeWriter {
  public:
    explicit PipeWriter(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~PipeWriter() { stop(); }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;
    // The readers let through, once the writer has stopped.
    int stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return readers_;
    }

  private:
    void run() {
        while (!done_) {
            // Without a reader, a writer's open that may not wait fails at once.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++readers_;
                ::close(fd);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<int> readers_{0};
    std::thread thread_; // last: it runs on the fields above
};

class DropTest : public GuiTest {
  protected:
    static std::unique_ptr<QMimeData> filesData(const std::vector<std::string>& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& p : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(p));
        data->setUrls(urls);
        return data;
    }

    // Drags `data` onto the window and, when the window takes the drag, drops it there;
    // true when the drop was taken. Qt hands a drop only to the widget that took the drag.
    bool drop(const QMimeData& data) {
        if (!dragEnters(data)) return false;
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(form.get(), &event);
        settle();
        return event.isAccepted();
    }

    bool dragEnters(const QMimeData& data) {
        QDragEnterEvent event(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(form.get(), &event);
        return event.isAccepted();
    }

    static void writeFile(const std::string& path, const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TempDir dir;
};

TEST_F(DropTest, EachKindIsLoadedAndShown) {
    // A set of the three trihexes, saved through the window.
    choose("Pieces", "Trihexes");
    dialogs.fileNames.push_back(dir.path("tri.set"));
    choose("File", "Save Set");
    choose("Pieces", "Tetrahexes");
    ASSERT_EQ(ws().set.piececount, 7);

    EXPECT_TRUE(drop(*filesData({dataPath("isolated_hexagon.pat")})));
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_NE(ws().area.count, 100); // no longer the start-up parallelogram

    EXPECT_TRUE(drop(*filesData({dir.path("tri.set")})));
    EXPECT_EQ(ws().set.piececount, 3);
    EXPECT_EQ(ws().view.viewMode, piecesView);

    EXPECT_TRUE(drop(*filesData({dataPath("two_pieces.sol")})));
    EXPECT_EQ(ws().solution.count, 2);
    EXPECT_EQ(ws().view.viewMode, solutionView);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    // Several files at once are loaded in their order.
    choose("Pieces", "Tetrahexes");
    EXPECT_TRUE(drop(*filesData({dir.path("tri.set"), dataPath("isolated_hexagon.pat")})));
    EXPECT_EQ(ws().set.piececount, 3);
    EXPECT_EQ(ws().view.viewMode, patternView);
}

// A broken file says what its File command says about it, and changes nothing; a name of no
// known kind gets the message files from the command line get.
TEST_F(DropTest, FailuresShowTheMessagesOfTheOtherPaths) {
    writeFile(dir.path("short.set"), QByteArray("\0\0\0\0\5\0\0\0", 8)); // five pieces, none there
    writeFile(dir.path("short.pat"), QByteArray("\3\0", 2));
    writeFile(dir.path("short.sol"), QByteArray("\0\0\0\0\2\0\0\0", 8));
    writeFile(dir.path("notes.txt"), QByteArray("hello"));
    struct Case {
        std::string file;
        const char* menu; // the File command that loads it; none: only the command line does
    };
    const Case cases[] = {{"short.set", "Load Set"},
                          {"short.pat", "Load Pattern"},
                          {"short.sol", "Load Solution"},
                          {"notes.txt", nullptr}};
    for (const Case& c : cases) {
        const std::string path = dir.path(c.file);
        if (c.menu != nullptr) {
            dialogs.fileNames.push_back(path);
            choose("File", c.menu);
        } else {
            form->openFiles({path});
        }
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.file;
        const std::string expected = dialogs.messages[0];
        EXPECT_NE(expected.find(c.file), std::string::npos) << expected;
        dialogs.messages.clear();

        EXPECT_TRUE(drop(*filesData({path})));
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.file;
        EXPECT_EQ(dialogs.messages[0], expected);
        dialogs.messages.clear();
        EXPECT_EQ(ws().set.piececount, 7) << c.file;
        EXPECT_EQ(ws().area.count, 100) << c.file;
        EXPECT_EQ(ws().solution.count, 0) << c.file;
    }
    form->openFiles({dir.path("notes.txt")});
    EXPECT_NE(dialogs.messages.back().find("is not a set (.set), pattern (.pat), solution (.sol) "
                                           "or frequencies (.fqs) file."),
              std::string::npos)
        << dialogs.messages.back();
}

// A pipe, a device or a folder named on the command line or dropped is refused with a
// message, and the files after it are still loaded. Opening a pipe would block the window
// before its event loop until something wrote to it.
TEST_F(DropTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = dir.path("puzzle.pat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.path("folder.set");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    form->openFiles({fifo, "/dev/zero", folder, dataPath("two_pieces.sol")});
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0], fifo + ": not a regular file");
    EXPECT_EQ(dialogs.messages[1], "/dev/zero: not a regular file");
    EXPECT_EQ(dialogs.messages[2], folder + ": not a regular file");
    EXPECT_EQ(ws().solution.count, 2);
    dialogs.messages.clear();
    EXPECT_TRUE(drop(*filesData({fifo})));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], fifo + ": not a regular file");
    EXPECT_EQ(ws().area.count, 100);
}

// A pipe named in any open dialog is refused by name, as a dropped one is, and never opened:
// opening it would freeze the window until something wrote to it.
TEST_F(DropTest, EveryOpenDialogRefusesAPipe) {
    const std::string fifo = dir.path("puzzle.set");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<QString, QString> commands[] = {{"File", "Load Set"},
                                                    {"File", "Load Set as xy-File"},
                                                    {"File", "Add Set"},
                                                    {"File", "Load Frequencies"},
                                                    {"File", "Load Pattern"},
                                                    {"File", "Open Free Pattern"},
                                                    {"File", "Load Solution"},
                                                    {"File", "Add Solution"},
                                                    {"Pack", "Browse Packings..."},
                                                    {"Pack", "Resume All Solutions..."}};
    for (const auto& [menu, caption] : commands) {
        SCOPED_TRACE(caption.toStdString());
        dialogs.errors.clear();
        dialogs.fileNames.clear();
        dialogs.fileNames.push_back(fifo);
        const std::size_t asked = dialogs.fileDialogs.size();
        PipeWriter writer(fifo);
        choose(menu, caption);
        EXPECT_EQ(writer.stop(), 0) << "the window opened the pipe";
        ASSERT_EQ(dialogs.fileDialogs.size(), asked + 1) << "no file dialog";
        EXPECT_EQ(dialogs.errors.empty() ? "no error" : dialogs.errors.front(),
                  fifo + ": not a regular file");
    }
    EXPECT_EQ(form->browser(), nullptr);
}

// The window offers to take a drag that carries local files, and nothing else.
TEST_F(DropTest, OnlyLocalFilesAreTaken) {
    EXPECT_TRUE(form->acceptDrops());
    EXPECT_TRUE(dragEnters(*filesData({dataPath("two_pieces.sol")})));

    QMimeData text;
    text.setText("two_pieces.sol");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/two_pieces.sol")});
    for (const QMimeData* data : {&text, &remote}) {
        EXPECT_FALSE(dragEnters(*data)) << data->formats().join(' ').toStdString();
        EXPECT_FALSE(drop(*data));
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ws().solution.count, 0);

    // Among other URLs the local file is still loaded.
    QMimeData mixed;
    mixed.setUrls({QUrl("https://example.org/a.set"),
                   QUrl::fromLocalFile(QString::fromStdString(dataPath("two_pieces.sol")))});
    EXPECT_EQ(TForm1::droppedFiles(mixed), std::vector<std::string>{dataPath("two_pieces.sol")});
    EXPECT_TRUE(drop(mixed));
    EXPECT_EQ(ws().solution.count, 2);
}

} // namespace
} // namespace korvallo::testing
