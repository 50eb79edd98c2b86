#pragma once
// The main window TForm1, caption "Korvallo": the menu bar File, Pieces, Lock, View, Pack,
// Pattern, Bound, Help, the pieces popup menu, the scrollable drawing surface and the status
// panel. Every handler is thin: it asks through the dialogs layer, runs the core function
// inside runCommand (so a failure becomes a message box and the program goes on), and
// redraws. While a search runs the menus are disabled; only "Stop" and repaints are served.
// Files dropped on the window are loaded as files named on the command line are.

#include "app/workspace.h"
#include "gui/app_dialogs.h"
#include "render/pieces_layout.h"

#include <QMainWindow>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class QScrollArea;
class QShortcut;
class QWheelEvent;

namespace korvallo {

class GuiHost;
class PaintSurface;
class StatusPanel;
class TattributeDlg;
class TOKBottomDlg1;
class TOKBottomDlg2;
class TfreqDgl;
class Tfreepattern;

// The dialog that asks for the All Solutions listing: its own title, text files, and a save
// dialog's question before it replaces a file.
inline const FileDialogSetup listingSetup{"All Solutions", 1, "txt", false, "Text(*.txt)|*.txt"};
inline const FileDialogSetup distinctListingSetup{"All Distinct Solutions", 1, "txt", false,
                                                  "Text(*.txt)|*.txt"};
inline const FileDialogSetup checkpointSetup{"Resume All Solutions", 1, "checkpoint", true,
                                             "Checkpoint(*.checkpoint)|*.checkpoint"};

// A window's normal (un-maximised) place: three quarters of the available screen, centred.
QRect normalStartGeometry(const QRect& available);

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // `dialogs` answers prompts and file dialogs (the Qt dialogs when null); `seed` pins the
    // random generator (the clock when empty).
    explicit TForm1(AppDialogs* dialogs = nullptr, std::optional<std::uint32_t> seed = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Workspace& workspace() { return *ws_; }
    AppDialogs& dialogs() { return *dialogs_; }
    // The entry `caption` of the menu `menu` ("File", ..., "Bound", or "Popup").
    QAction* action(const QString& menu, const QString& caption) const;
    QMenu* menu(const QString& title) const;
    QMenu* popupMenu() const { return popup_; }
    int popupPiece() const { return popupPiece_; }
    StatusPanel* statusPanel() const { return panel_; }
    PaintSurface* surface() const { return surface_; }
    QScrollArea* scrollArea() const { return scroll_; }
    TattributeDlg* attributeDialog() const { return attributeDlg_; }
    TOKBottomDlg1* edgingDialog() const { return edgingDlg_; }
    TfreqDgl* frequencyDialog() const { return freqDlg_; }
    TOKBottomDlg2* connectionDialog() const { return connectionDlg_; }
    Tfreepattern* freePatternEditor() const { return freepattern_; }
    bool searching() const { return searching_; }
    // The pieces view's layout as the surface is drawn now.
    PiecesLayout piecesLayout() const;
    // The client area as the screen shows it (the visible part of the view and the panel).
    QImage clientImage() const;

    // Recomputes the scroll ranges, shows or hides the status panel, repaints.
    void redraw();
    // Loads each file as its File command does (by extension, app/open_file.h), in order; a
    // file that fails is reported and the next one is loaded.
    void openFiles(const std::vector<std::string>& paths);
    // The local files among a drag's URLs, in their order.
    static std::vector<std::string> droppedFiles(const QMimeData& data);

    // File
    void LoadSet1Click();
    void SaveSet1Click();
    void LoadSetasxyFile1Click();
    void SaveSetasTextfile1Click();
    void AddSet1Click();
    void LoadFrequencies1Click();
    void SaveFrequencies1Click();
    void LoadPattern1Click();
    void OpenFreePattern1Click();
    void SavePattern1Click();
    void Open1Click();
    void Saveas1Click();
    void AddSolution1Click();
    void SaveAsSVG1Click();
    void Print1Click();
    // Pieces
    void Attributes1Click();
    void Tetrominoes1Click(int tag);
    void SliceSquares1Click(int tag);
    void PatterntoSet1Click();
    void RemoveLockedPieces1Click();
    // Lock
    void UnlockAll1Click();
    void InvertLocking1Click();
    void Usedpieces1Click();
    void LockUnlockbyClick1Click();
    void LockHighFrequencies1Click();
    void LockHighConnection1Click();
    void LockSymmetricPieces1Click();
    // View
    void Pieces1Click();
    void Pattern1Click();
    void Solution1Click();
    void Grid1Click();
    void N4Colors1Click();
    void Color1Click();
    void SquareSize1Click();
    void StatusBox1Click();
    void EdgingInfo1Click();
    void Frequencies1Click();
    void ConnectionInfo1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void FitToWindow1Click();
    void SmoothDrawing1Click();
    // Pack
    void Pack1Click();
    void PackMostConstrainedFirst1Click();
    void DetermineFrequencies1Click();
    void PackwithMinimumFrequency1Click();
    void AllSolutions1Click();
    void AdjustSolutiontoNewSet1Click();
    void ShowTries1Click();
    void VoidCheck1Click();
    void Breadth1Click();
    void MaximumPlacements1Click();
    void KeeponTrying1Click();
    void CompleteSearch1Click();
    void StopbeforeFinished1Click();
    void UseAllCores1Click();
    void AllDistinctSolutions1Click();
    void ResumeAllSolutions1Click();
    // Pattern
    void FreePattern1Click();
    void RestArea1Click();
    void FillOrder1Click(FillOrderRule rule);
    // Bound
    void bb1Click();
    void Frequency1Click();
    void Connection1Click();
    // Help
    void UserGuide1Click();
    void AboutKorvallo1Click();
    // Popup
    void AddAnotherCopy1Click();
    void RemovePiece1Click();
    // Status panel "Stop"
    void CheckBox1Click();
    // Mouse on the surface.
    void PaintBox1MouseDown(Qt::MouseButton button, QPoint at, QPoint global);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void updateActions();
    // Runs a command's core part; a failure is shown and the command abandoned.
    bool command(const std::function<void()>& body);
    // Runs a search command: menus and shortcuts are held off until it ends.
    void search(const std::function<void()>& body);
    // The threads of an enumeration: every core with "Use All Cores", else one.
    int searchThreads() const;
    // All Solutions, or with `distinct` All Distinct Solutions, into the listing the user names.
    void listAllSolutions(const FileDialogSetup& listingDialog, bool distinct);
    std::optional<std::string> askOpen(const FileDialogSetup& setup);
    std::optional<std::string> askSave(const FileDialogSetup& setup);
    void readBound(class BoundDialog& dialog);
    void placeStatusPanel();
    void showStatusPanel();
    void showSolutionView();
    // Ctrl+wheel: one zoom step per notch; a finer wheel adds up to notches.
    bool wheelZoom(QWheelEvent& event);

    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<AppDialogs> ownDialogs_;
    AppDialogs* dialogs_ = nullptr;
    std::unique_ptr<GuiHost> host_;
    QScrollArea* scroll_ = nullptr;
    PaintSurface* surface_ = nullptr;
    StatusPanel* panel_ = nullptr;
    QMenu* popup_ = nullptr;
    int popupPiece_ = 0;
    std::vector<QShortcut*> shortcuts_;
    bool searching_ = false;
    int wheelAngle_ = 0; // Ctrl+wheel turned, in eighths of a degree, not yet zoomed
    FileDialogSetup openSetup_;
    FileDialogSetup saveSetup_;

    Tfreepattern* freepattern_ = nullptr;
    TOKBottomDlg1* edgingDlg_ = nullptr;
    TattributeDlg* attributeDlg_ = nullptr;
    TfreqDgl* freqDlg_ = nullptr;
    TOKBottomDlg2* connectionDlg_ = nullptr;

    struct Checkable {
        QAction* action;
        std::function<bool()> state;
    };
    std::vector<Checkable> checkables_;
};

} // namespace korvallo
