#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles where Linux hosts look for them. The plug-in writes its
# shipped colour schemes (and a first selection) into the data folder itself when they are missing.
set -euo pipefail
build="${1:-build}"
artefacts="$build/OrvaneDynamicEQ_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orvane Dynamic EQ.vst3" "$HOME/.lv2/Orvane Dynamic EQ.lv2"
cp -r "$artefacts/VST3/Orvane Dynamic EQ.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Orvane Dynamic EQ.lv2" "$HOME/.lv2/"

echo "Installed into $HOME/.vst3 and $HOME/.lv2"
