#include "editor/EvoCurveEditor.h"

#include "engine/TesselAudioProcessor.h"

#include <array>
#include <cmath>

namespace
{
const juce::Colour pink { 0xFFFF6EC7 };
const juce::Colour blue { 0xFF6EC6FF };
constexpr int numPoints = 32;
constexpr float lastIndex = static_cast<float> (numPoints - 1);
constexpr float plotTop = 50.0f;
constexpr float plotInset = 4.0f;
} // namespace

EvoCurveEditor::EvoCurveEditor (TesselAudioProcessor& processorToUse, int curveIndexToUse, const juce::String& titleToUse) :
    processor (processorToUse), curveIndex (curveIndexToUse), title (titleToUse)
{
    startTimer (33);

    flatButton.onClick = [this]
    {
        setAllPoints ([] (int) { return 0.5f; });
        repaint();
    };
    rampButton.onClick = [this]
    {
        setAllPoints ([] (int i) { return static_cast<float> (i) / lastIndex; });
        repaint();
    };
    stepButton.onClick = [this]
    {
        toggleStepped();
        repaint();
    };

    addAndMakeVisible (flatButton);
    addAndMakeVisible (rampButton);
    addAndMakeVisible (stepButton);
}

EvoCurveEditor::~EvoCurveEditor()
{
    stopTimer();
}

void EvoCurveEditor::timerCallback()
{
    repaint();
}

void EvoCurveEditor::resized()
{
    flatButton.setBounds (4, 24, 56, 20);
    rampButton.setBounds (64, 24, 56, 20);
    stepButton.setBounds (124, 24, 82, 20);
}

//==============================================================================
juce::Rectangle<float> EvoCurveEditor::getPlotArea() const
{
    const float plotW = static_cast<float> (juce::jmax (0, getWidth() - 8));
    const float plotH = static_cast<float> (juce::jmax (0, juce::jmax (0, getHeight() - 50) - 4));
    return { plotInset, plotTop, plotW, plotH };
}

float EvoCurveEditor::xForIndex (int index) const
{
    return plotInset + getPlotArea().getWidth() * (static_cast<float> (index) / lastIndex);
}

float EvoCurveEditor::yForValue (float value) const
{
    const auto plot = getPlotArea();
    return plot.getBottom() - value * plot.getHeight();
}

int EvoCurveEditor::indexForX (float x) const
{
    const float plotW = getPlotArea().getWidth();
    if (plotW <= 0.0f)
        return 0; // a collapsed plot has no spacing to divide by

    const auto index = static_cast<int> (std::round ((x - plotInset) / plotW * lastIndex)); // halves away from zero
    return juce::jlimit (0, numPoints - 1, index);
}

float EvoCurveEditor::valueForY (float y) const
{
    const auto plot = getPlotArea();
    if (plot.getHeight() <= 0.0f)
        return y <= plotTop ? 1.0f : 0.0f; // a collapsed plot: above its line is the top, anything else the bottom

    return juce::jlimit (0.0f, 1.0f, (plot.getBottom() - y) / plot.getHeight());
}

//==============================================================================
void EvoCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    setPointFromMouse (e);
}

void EvoCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    setPointFromMouse (e);
}

void EvoCurveEditor::mouseUp (const juce::MouseEvent&)
{
    dragIndex = -1;
    repaint();
}

void EvoCurveEditor::setPointFromMouse (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const int index = indexForX (static_cast<float> (position.x));
    const float value = valueForY (static_cast<float> (position.y));
    dragIndex = index;
    processor.setEvolutionPoint (index, value, curveIndex == 1);
    repaint();
}

void EvoCurveEditor::setAllPoints (const std::function<float (int)>& valueForIndex)
{
    for (int i = 0; i < numPoints; ++i)
        processor.setEvolutionPoint (i, valueForIndex (i), curveIndex == 1);
}

juce::String EvoCurveEditor::steppedParameterId() const
{
    return curveIndex == 1 ? "evoSteppedB" : "evoStepped";
}

void EvoCurveEditor::toggleStepped()
{
    if (auto* parameter = processor.apvts.getParameter (steppedParameterId()))
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

bool EvoCurveEditor::isStepped() const
{
    const auto* raw = processor.apvts.getRawParameterValue (steppedParameterId());
    return raw != nullptr && raw->load() > 0.5f;
}

float EvoCurveEditor::pointValue (int index) const
{
    const auto& points = curveIndex == 1 ? processor.evoPointsB : processor.evoPointsA;
    return points[static_cast<size_t> (index)].load();
}

//==============================================================================
void EvoCurveEditor::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto plot = getPlotArea();
    const float plotW = plot.getWidth();
    const float bottom = plot.getBottom();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0D0520), 0.0f, 0.0f, juce::Colour (0xFF051030), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (juce::Colour (0xFF6040A0).withAlpha (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    g.setFont (juce::Font (11.5f));
    g.setColour (pink.withAlpha (0.85f));
    g.drawText (title, 6, 2, juce::roundToInt (juce::jmax (0.0f, w - 12.0f)), 16, juce::Justification::centredLeft, true);

    // Grid: quarter lines across, and a line every eight points down.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    if (plotW > 0.0f)
        for (int k = 0; k <= 4; ++k)
            g.drawHorizontalLine (static_cast<int> (bottom - static_cast<float> (k) * 0.25f * plot.getHeight()), plotInset,
                                  plotW + plotInset);
    if (bottom > plotTop)
        for (const int index : { 0, 8, 16, 24 })
            g.drawVerticalLine (static_cast<int> (plotW * static_cast<float> (index) / lastIndex + plotInset), plotTop, bottom);

    const bool stepped = isStepped();

    std::array<juce::Point<float>, numPoints> points;
    for (int i = 0; i < numPoints; ++i)
        points[static_cast<size_t> (i)] = { xForIndex (i), yForValue (pointValue (i)) };

    // In stepped mode each value holds until the next point, where the line jumps.
    auto addSegment = [&] (juce::Path& path, int i)
    {
        const auto p = points[static_cast<size_t> (i)];
        if (stepped && i > 0)
            path.lineTo (p.x, points[static_cast<size_t> (i - 1)].y);
        path.lineTo (p);
    };

    juce::Path area;
    area.startNewSubPath (plotInset, bottom);
    for (int i = 0; i < numPoints; ++i)
        addSegment (area, i);
    area.lineTo (plotW + plotInset, bottom);
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (pink.withAlpha (0.18f), 0.0f, plotTop, blue.withAlpha (0.04f), 0.0f, bottom, false));
    g.fillPath (area);

    juce::Path line;
    line.startNewSubPath (points[0]);
    for (int i = 1; i < numPoints; ++i)
        addSegment (line, i);
    g.setGradientFill (juce::ColourGradient (pink, plotInset, plotTop, blue, plotW + plotInset, plotTop, false));
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int j = 0; j < numPoints; ++j)
    {
        const auto p = points[static_cast<size_t> (j)];
        const bool held = j == dragIndex;
        g.setColour (held ? pink : juce::Colours::white.withAlpha (0.55f));
        g.fillEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
        if (held)
        {
            g.setColour (pink.withAlpha (0.6f));
            g.drawEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f, 1.5f);
        }
    }

    // Playhead at the scan position of the sounding voice.
    const float scan = processor.publishedScanPosition.load();
    const float headX = plotW * scan + plotInset;
    const float headY = yForValue (processor.curveValue (scan, curveIndex == 1));
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    if (bottom > plotTop)
        g.drawVerticalLine (static_cast<int> (headX), plotTop, bottom);
    g.setColour (pink);
    g.fillEllipse (headX - 4.0f, headY - 4.0f, 8.0f, 8.0f);

    g.setFont (juce::Font (10.0f));
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawText ("1.0", 2, 50, 26, 12, juce::Justification::centredRight, true);
    g.drawText ("0.0", 2, static_cast<int> (bottom) - 12, 26, 12, juce::Justification::centredRight, true);
}
