#pragma once

#include <QWidget>

#include "platform/qt/picturebox.h"
#include "views/mainformport.h"
#include "views/mainlayout.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QScrollBar;

// The main window "Tamsevo": the field view over the dielectric strip, the
// scroll bar choosing the cells shown, the time and size labels, and the
// commands of the run and of the other windows. It is the core's port to the
// main window once loaded. Members and objectNames are the control names;
// the two picture boxes are reached through fieldMap() and materialsPlot().
class MainForm : public QWidget, public MainFormPort {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // The window's Load: installs it as the core's main window and
    // initialises the problem, which lays it out. Show it afterwards.
    void load();

    void setSizeLabel(const std::string& caption) override;
    void setTimeLabel(const std::string& caption) override;
    void layOut() override;
    std::int16_t scrollValue() const override;
    PictureBox* fieldMap() override { return fieldMapControl; }
    PictureBox* materialsPlot() override { return materialsPlotControl; }
    void showWaveGenerator() override;

    // The places in twips that the window shows, as the layout left them.
    const MainLayout& places() const { return layout; }

    QLabel* timeLabel;
    QScrollBar* propagationHScroll;
    QLabel* sizeLabel;
    QPushButton* startCommand;
    QPushButton* stopCommand;
    QPushButton* waveCommand;
    QPushButton* exitCommand;
    QLabel* Label1;
    QPushButton* parametersCmd;

protected:
    // The Unload of the window: closing it ends the program.
    void closeEvent(QCloseEvent* event) override;

private:
    void materialsPlotDblClick();
    void parametersCmdClick();
    void waveCommandClick();
    void applyLayout();

    PictureBox* fieldMapControl;
    PictureBox* materialsPlotControl;
    MainLayout layout;
};
