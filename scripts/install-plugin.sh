#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles where Linux hosts look for them, and the shipped colour
# schemes into the data folder.
set -euo pipefail
build="${1:-build}"
artefacts="$build/OrvaneDynamicEQ_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Orvane Dynamic EQ.vst3" "$HOME/.lv2/Orvane Dynamic EQ.lv2"
cp -r "$artefacts/VST3/Orvane Dynamic EQ.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Orvane Dynamic EQ.lv2" "$HOME/.lv2/"

data="$HOME/.config/Orvane Audio/DezazodIZ"
mkdir -p "$data/Presets"
if [ -d resources/ColourSchemes ]; then
    mkdir -p "$data/ColourSchemes"
    cp -n resources/ColourSchemes/* "$data/ColourSchemes/" 2>/dev/null || true
fi
# The scheme a first start applies; a selection the user made is left alone.
if [ ! -e "$data/Settings.xml" ]; then
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<EQSettings ColourScheme="Dynamic.xml"/>\r\n' > "$data/Settings.xml"
fi
echo "Installed into $HOME/.vst3 and $HOME/.lv2"
