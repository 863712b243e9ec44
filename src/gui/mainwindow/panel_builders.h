#pragma once
// Builders of the panels' contents. Each fills a panel's body with its controls (English
// captions and the items of the core's lists) and records them in the panel's widget group.
#include "mainwindow/main_actions.h"
#include "mainwindow/main_widgets.h"

class QWidget;

namespace sonarvo {

void BuildOutputPanel(QWidget* body, const TMainActions& a, TOutputPanelWidgets& w);
void BuildProfilePanel(QWidget* body, TProfilePanelWidgets& w);
void BuildAudioPanel(QWidget* body, TAudioPanelWidgets& w);
void BuildAdditionalPanel(QWidget* body, TAdditionalPanelWidgets& w);
void BuildMetadataPanel(QWidget* body, const TMainActions& a, TMetadataPanelWidgets& w);

// Names the four numbers of a time row after the row's check box and their labels.
void NameTimeRow(TTimeRowWidgets& t);

}  // namespace sonarvo
