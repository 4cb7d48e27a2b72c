#pragma once

// The help window of the estimates menu, TfrmKoshtHlp ("Про програму (меню
// "Кошториси")"): shown modally and freed.
void ShowEstimateMenuHelp();

// The help window of the estimates register, TfrmR_KoshtHlp ("Допомога"):
// shown modally and freed.
void ShowEstimateRegisterHelp();

// The help window of the refined estimate register, TfrmR_KoshtUzHlp
// ("Допомога"): shown modally and freed.
void ShowRefinedEstimateHelp();
