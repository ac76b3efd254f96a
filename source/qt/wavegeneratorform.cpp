#include "source/qt/wavegeneratorform.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <string>

#include "platform/conversions.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/controls.h"
#include "platform/qt/slider.h"
#include "platform/qt/twips.h"
#include "source/injection.h"
#include "source/qt/unitscale.h"
#include "source/timescale.h"

namespace {
QString toQt(const std::string& text) { return QString::fromStdString(text); }
std::string fromQt(const QString& text) { return text.toStdString(); }
} // namespace

WaveGeneratorForm::WaveGeneratorForm(Simulation& sim) : sim(sim)
{
    setObjectName(QStringLiteral("waveGeneratorForm"));
    setWindowTitle(QStringLiteral("Wave Generator"));
    useDialogFont(this);
    // A secondary window: closing it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resizeClientTwips(this, 8280, 8190);

    wgPlot = makePicture(this, "wgPlot");
    wgPlot->setForeColour(RGB(255, 255, 0));
    wgPlot->setMouseTracking(true);
    placeTwips(wgPlot, 0, 0, 8295, 3975);

    Label12 = makeControl<QLabel>(this, "Label12", "Sigma=");
    placeTwips(Label12, 0, 0, 735, 255);
    Label12->stackUnder(wgPlot);

    Label1 = makeControl<QLabel>(this, "Label1", "Time steps: ");
    placeTwips(Label1, 0, 3960, 1095, 255);

    timeStepsText = makeControl<QLineEdit>(this, "timeStepsText", "150");
    placeTwips(timeStepsText, 840, 3960, 855, 285);

    Label5 = makeControl<QLabel>(this, "Label5", "Real Time=");
    Label5->setToolTip(QStringLiteral("Total pulse duration in current scale."));
    placeTwips(Label5, 1800, 3960, 975, 255);

    realTimeText = makeControl<QLineEdit>(this, "realTimeText", "1");
    realTimeText->setToolTip(QStringLiteral("Input of Total pulse duration in current scale."));
    placeTwips(realTimeText, 2640, 3960, 1215, 285);

    timeUnitLabel = makeControl<QLabel>(this, "timeUnitLabel", "fs");
    placeTwips(timeUnitLabel, 3960, 3960, 375, 255);

    cooLabel = makeControl<QLabel>(this, "cooLabel", QString());
    cooLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(cooLabel, 5880, 3960, 2295, 255);

    // One blank, "sec", six blanks, "ms", then seven blanks before each unit;
    // each unit is drawn over its slider position, whatever the font.
    Label6 = makeControl<UnitScale>(
        this, "Label6", QString::fromUtf8(" sec      ms       \u00B5s       ps       fs       as"));
    placeTwips(Label6, 0, 4320, 2775, 255);

    Label7 = makeControl<QLabel>(this, "Label7", "Time step=");
    placeTwips(Label7, 2760, 4320, 975, 255);

    timeStepLabel = makeControl<QLabel>(this, "timeStepLabel", "0");
    makeBold(timeStepLabel);
    placeTwips(timeStepLabel, 3720, 4320, 1695, 255);

    auto* slider = new Slider(this);
    timeSlider = slider;
    timeSlider->setObjectName(QStringLiteral("timeSlider"));
    timeSlider->setRange(1, 6);
    timeSlider->setValue(5);
    timeSlider->setSingleStep(1);
    // A click on the groove moves one position, not to an end.
    timeSlider->setPageStep(1);
    timeSlider->setTickInterval(1);
    placeTwips(timeSlider, 0, 4560, 2775, 615);
    Label6->followSlider(slider);

    Label8 = makeControl<QLabel>(this, "Label8", "Label8");
    placeTwips(Label8, 3720, 4560, 1815, 255);

    Frame1 = makeFrame(this, "Frame1", "Source type");
    placeTwips(Frame1, 5880, 5040, 2295, 1335);

    const char* sourceCaptions[3] = {"Contineous source", "Pulsed source", "Loaded from file"};
    for (int k = 0; k < 3; ++k) {
        sourceOption[k] =
            makeControl<QRadioButton>(Frame1, indexedName("sourceOption", k), sourceCaptions[k]);
        placeTwips(sourceOption[k], 120, 240 + 360 * k, 2055, 255);
    }
    sourceOption[0]->setChecked(true);

    const char* shapeCaptions[5] = {"Gaussian", "Sinusoidal/wavepacket", "Gaussian wavepacket",
                                    "Simple square", "Fourier square"};
    const int shapeWidths[5] = {2055, 2415, 2415, 2055, 2055};
    for (int k = 0; k < 5; ++k) {
        const int top = 5280 + 360 * k;
        magnText[k] = makeControl<QLineEdit>(this, indexedName("magnText", k), "1");
        magnText[k]->setAlignment(Qt::AlignCenter);
        placeTwips(magnText[k], 0, top, 735, 285);

        optionCheck[k] = makeControl<QCheckBox>(this, indexedName("optionCheck", k), shapeCaptions[k]);
        makeBold(optionCheck[k]);
        placeTwips(optionCheck[k], 840, top, shapeWidths[k], 375);
    }
    optionCheck[0]->setChecked(true);

    sigmaText = makeControl<QLineEdit>(this, "sigmaText", "3");
    placeTwips(sigmaText, 3240, 5280, 615, 285);

    Label13 = makeControl<QLabel>(this, "Label13", "sigma, with sigma=");
    placeTwips(Label13, 3960, 5280, 1455, 255);

    sigmaLabel = makeControl<QLabel>(this, "sigmaLabel", "0");
    makeBold(sigmaLabel);
    placeTwips(sigmaLabel, 5280, 5280, 255, 255);

    superposText = makeControl<QLineEdit>(this, "superposText", "30");
    placeTwips(superposText, 3240, 5640, 615, 285);

    Label2 = makeControl<QLabel>(this, "Label2", "superpositions");
    placeTwips(Label2, 3960, 5640, 1095, 255);

    Label10 = makeControl<QLabel>(this, "Label10", "Pulse rate=");
    placeTwips(Label10, 5880, 6480, 1575, 255);

    pulseRateText = makeControl<QLineEdit>(this, "pulseRateText", "500");
    placeTwips(pulseRateText, 7320, 6480, 855, 285);

    Label9 = makeControl<QLabel>(this, "Label9", "Number of pulses=");
    Label9->setVisible(false);
    placeTwips(Label9, 5880, 6840, 1455, 255);

    pulseNoText = makeControl<QLineEdit>(this, "pulseNoText", "1");
    pulseNoText->setVisible(false);
    placeTwips(pulseNoText, 7320, 6840, 855, 285);

    acceptCommand = makeControl<QPushButton>(this, "acceptCommand", "Close");
    placeTwips(acceptCommand, 5760, 7560, 2415, 495);

    // Connected only now, so that building the controls raises no event.
    // textChanged, unlike textEdited, is raised by the program's own setText
    // too, and at once: the nested Change the handlers rely on.
    connect(acceptCommand, &QPushButton::clicked, this, &WaveGeneratorForm::acceptCommandClick);
    for (int k = 0; k < 5; ++k) {
        connect(magnText[k], &QLineEdit::textChanged, this, [this, k] { magnTextChange(k); });
        // toggled, not clicked: a tick set by the program counts as a click,
        // and connecting both would count a user's click twice.
        connect(optionCheck[k], &QCheckBox::toggled, this, [this, k] { optionCheckClick(k); });
    }
    connect(superposText, &QLineEdit::textChanged, this, &WaveGeneratorForm::superposTextChange);
    connect(sigmaText, &QLineEdit::textChanged, this, &WaveGeneratorForm::sigmaTextChange);
    connect(timeStepsText, &QLineEdit::textChanged, this, &WaveGeneratorForm::timeStepsTextChange);
    connect(realTimeText, &QLineEdit::textChanged, this, &WaveGeneratorForm::realTimeTextChange);
    // The slider's Click and Change both only redo the time scale; a click
    // that leaves the position where it was would redo it to the same text.
    connect(timeSlider, &QSlider::valueChanged, this, &WaveGeneratorForm::timeSliderChange);
    for (int k = 0; k < 3; ++k)
        connect(sourceOption[k], &QRadioButton::clicked, this, [this, k] { sourceOptionClick(k); });
    connect(wgPlot, &PictureBox::mouseMove, this, &WaveGeneratorForm::wgPlotMouseMove);
    nameForAssistiveTechnology();
}

// What a screen reader speaks for the boxes: their captions are labels
// beside them, tied to them only by place. The captions stay as they are.
void WaveGeneratorForm::nameForAssistiveTechnology()
{
    wgPlot->setAccessibleName(QStringLiteral("Source waveform"));
    wgPlot->setAccessibleDescription(
        QStringLiteral("The table of samples the run writes into cell 1, one a step"));
    timeStepsText->setAccessibleName(QStringLiteral("Time steps"));
    timeStepsText->setAccessibleDescription(QStringLiteral("The number of samples, 1 to 1000"));
    realTimeText->setAccessibleName(QStringLiteral("Real time"));
    timeSlider->setAccessibleName(QStringLiteral("Time unit"));
    timeSlider->setAccessibleDescription(QStringLiteral("sec, ms, \u00B5s, ps, fs or as"));
    for (int k = 0; k < 5; ++k)
        magnText[k]->setAccessibleName(QStringLiteral("Magnitude of %1").arg(optionCheck[k]->text()));
    sigmaText->setAccessibleName(QStringLiteral("Sigma"));
    superposText->setAccessibleName(QStringLiteral("Superpositions"));
    pulseRateText->setAccessibleName(QStringLiteral("Pulse rate"));
    pulseNoText->setAccessibleName(QStringLiteral("Number of pulses"));
}

WaveGeneratorForm::~WaveGeneratorForm()
{
    // The controls outlive this part of the object while QWidget deletes
    // them; none of their last signals may reach a handler.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

WaveSettings WaveGeneratorForm::settings() const
{
    WaveSettings s;
    s.timeStepsText = fromQt(timeStepsText->text());
    s.realTimeText = fromQt(realTimeText->text());
    s.timeSliderPosition = timeSlider->value();
    for (int k = 0; k < 5; ++k) {
        s.optionChecked[k] = optionCheck[k]->isChecked();
        s.magnText[k] = fromQt(magnText[k]->text());
    }
    s.sigmaText = fromQt(sigmaText->text());
    s.superposText = fromQt(superposText->text());
    return s;
}

void WaveGeneratorForm::putSettings(const WaveSettings& w)
{
    synthesisHeld = true;
    timeStepsText->setText(toQt(w.timeStepsText));
    realTimeText->setText(toQt(w.realTimeText));
    timeSlider->setValue(w.timeSliderPosition);
    for (int k = 0; k < 5; ++k) {
        optionCheck[k]->setChecked(w.optionChecked[k]);
        magnText[k]->setText(toQt(w.magnText[k]));
    }
    sigmaText->setText(toQt(w.sigmaText));
    superposText->setText(toQt(w.superposText));
    synthesisHeld = false;
}

void WaveGeneratorForm::synthesise()
{
    // Each box set raised a Change that would build the whole table again.
    if (synthesisHeld) return;
    const SynthesisOutcome outcome = generateSourceWaveform(sim.source, settings(), wgPlot);
    // A number of terms beyond the work bound builds the table of fewer
    // terms; the box says so, in a muted colour and its tooltip, until a
    // number within the bound is typed.
    if (!outcome.termsLimited && !superposLimited) return;
    superposLimited = outcome.termsLimited;
    QPalette palette = superposText->palette();
    if (superposLimited) {
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        superposText->setToolTip(
            QStringLiteral("Only the first %1 superpositions are summed: more would take "
                           "the window longer than a second to build.")
                .arg(outcome.termsSummed, 0, 'f', 0));
    } else {
        palette.setColor(QPalette::Text, QApplication::palette(superposText).color(QPalette::Text));
        superposText->setToolTip(QString());
    }
    superposText->setPalette(palette);
}

void WaveGeneratorForm::showTimeScale()
{
    const TimeScaleCaptions captions = updateTimeScale(sim.timeScale, sim.source.sampleCount, settings());
    timeUnitLabel->setText(toQt(captions.timeUnitLabel));
    timeStepLabel->setText(toQt(captions.timeStepLabel));
    Label8->setText(toQt(captions.label8));
    emit timeScaleShown(timeUnitLabel->text());
}

void WaveGeneratorForm::waveGeneratorFormLoad()
{
    readPulseSettings(sim.source, settings());
    showTimeScale();
    synthesise();
}

void WaveGeneratorForm::acceptCommandClick() { hide(); }

void WaveGeneratorForm::magnTextChange(int) { synthesise(); }

void WaveGeneratorForm::optionCheckClick(int) { synthesise(); }

void WaveGeneratorForm::superposTextChange() { synthesise(); }

void WaveGeneratorForm::sigmaTextChange()
{
    // The nested Change raised here synthesises with "1"; this one then
    // synthesises once more.
    if (Val(fromQt(sigmaText->text())) <= 0) sigmaText->setText(QStringLiteral("1"));
    synthesise();
}

void WaveGeneratorForm::timeStepsTextChange()
{
    // Each setText raises a nested Change that runs to its end before this
    // handler goes on; setting the text it already holds raises none.
    std::int32_t& sampleCount = sim.source.sampleCount;
    sampleCount = roundToInt32(Val(fromQt(timeStepsText->text())));
    if (sampleCount <= 1) {
        sampleCount = 1;
        timeStepsText->setText(QStringLiteral("1"));
    }
    if (sampleCount > 1000) {
        sampleCount = 1000;
        timeStepsText->setText(QStringLiteral("1000"));
    }
    readPulseSettings(sim.source, settings());
    showTimeScale();
    synthesise();
}

void WaveGeneratorForm::realTimeTextChange()
{
    readPulseSettings(sim.source, settings());
    showTimeScale();
}

void WaveGeneratorForm::timeSliderChange() { showTimeScale(); }

void WaveGeneratorForm::sourceOptionClick(int index)
{
    // A click on the option already selected selects nothing, so it is no
    // Click: the continuous source injects only when the user picks it.
    if (index == selectedSource) return;
    selectedSource = index;
    injectSource(sim.source, sim.line, static_cast<std::int16_t>(index));
    const bool showPulses = index != 0 && index != 2;
    Label9->setVisible(showPulses);
    pulseNoText->setVisible(showPulses);
}

void WaveGeneratorForm::wgPlotMouseMove(int, int, float x, float y)
{
    const std::string caption = "(" + Trim(Str(Int(x))) + ", " + Trim(Format(y, "#.#")) + ")";
    cooLabel->setText(toQt(caption));
}
