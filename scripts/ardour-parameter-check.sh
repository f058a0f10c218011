#!/bin/sh
# What Ardour 7 shows of the plug-in's parameters, headless: a session on the "None (Dummy)" backend
# gets one stereo track per format with the built plug-in inserted; the gain range, band 1's switches
# and lists and the bypass are printed as Ardour reads them (toggle, enumeration, steps, scale points),
# with counts over all controls, and Ardour's own bypass of the insert is switched once.
#   scripts/ardour-parameter-check.sh [build folder]     (default: build)
# Needs Debian's ardour (ardour7-lua). Not part of the tests.
set -eu

build=$(cd "${1:-build}" && pwd)
artefacts="$build/OrvaneDynamicEQ_artefacts/Release"
vst3="$artefacts/VST3/Orvane Dynamic EQ.vst3"
lv2="$artefacts/LV2/Orvane Dynamic EQ.lv2"
scanner=/usr/lib/ardour7/ardour-vst3-scanner

for needed in ardour7-lua "$scanner"; do
    command -v "$needed" >/dev/null || { echo "missing: $needed (apt-get install ardour)" >&2; exit 1; }
done
[ -d "$vst3" ] && [ -d "$lv2" ] || { echo "build the VST3 and LV2 targets first ($build)" >&2; exit 1; }

# Ardour keeps its configuration and plug-in caches under HOME: a scratch one leaves the user's alone.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
export LV2_PATH="$(dirname "$lv2")"
export VST3_PATH="$(dirname "$vst3")"

# Ardour loads a VST3 only once its scanner has described it.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" "$vst3" >/dev/null

cat > "$work/check.lua" <<'EOF'
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (os.getenv ("CHECK_SESSION"), "check", 48000), "no session")

local wanted = { "Gain Range", "EQ Enabled 1", "EQ Gain 1", "EQ Expand1", "EQ Band Type1",
                 "EQ Filter Steepness1", "EQ In Use 1", "Bypass", "Enabled" }
local counts

local function describe (name, d, points)
  counts.shown = counts.shown + 1
  if d.toggled then counts.toggles = counts.toggles + 1 end
  if d.enumeration then counts.enums = counts.enums + 1 end
  local show = false
  for _, w in ipairs (wanted) do show = show or name == w end
  if not show then return end

  local sorted = {}
  for label, value in pairs (points or {}) do sorted[#sorted + 1] = { label, value } end
  table.sort (sorted, function (a, b) return a[2] < b[2] end)
  local named = {}
  for _, pt in ipairs (sorted) do
    named[#named + 1] = string.format ("%s=%.4g", pt[1] == "" and "''" or pt[1], pt[2])
  end
  print (string.format ("   %-21s toggled=%-5s enum=%-5s steps=%-3d %g..%g  %s", name, tostring (d.toggled),
                        tostring (d.enumeration), d.rangesteps, d.lower, d.upper,
                        #named > 0 and ("scale points: " .. table.concat (named, ", ")) or "no scale points"))
end

local function show (kind, uri)
  local tracks = Session:new_audio_track (2, 2, nil, 1, kind, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local proc = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType[kind], "")
  if proc:isnil () then
    print (kind .. ": not found")
    return
  end
  tracks:front ():add_processor_by_index (proc, 0, nil, true)

  local insert = proc:to_insert ()
  local plugin = insert:plugin (0)
  print (string.format ("== %s: \"%s\" by \"%s\"", kind, plugin:name (), plugin:maker ()))
  local presets = {}
  for pset in plugin:get_info ():get_presets (false):iter () do presets[#presets + 1] = pset.label end
  print ("   presets: " .. (#presets > 0 and table.concat (presets, ", ") or "none"))
  counts = { shown = 0, toggles = 0, enums = 0 }

  -- Control ports (all of VST3's parameters; LV2's host ports), with their scale points.
  for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then
      local _, t = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
      describe (plugin:parameter_label (i), t[2], ARDOUR.LuaAPI.desc_scale_points (t[2]))
    end
  end
  -- LV2 parameters published as properties rather than ports; Ardour reads no scale points for them.
  local automatable = insert:to_automatable ()
  for _, p in ipairs (automatable:all_automatable_params ():table ()) do
    if p:type () ~= ARDOUR.AutomationType.PluginAutomation then
      local ac = automatable:automation_control (p, false)
      if not ac:isnil () then describe (ac:desc ().label, ac:desc (), nil) end
    end
  end
  print (string.format ("   %d controls: %d toggles, %d enumerations", counts.shown, counts.toggles, counts.enums))

  -- Ardour's own bypass of the insert, and what the plug-in's "Bypass" reads then.
  local own
  for _, p in ipairs (automatable:all_automatable_params ():table ()) do
    local ac = automatable:automation_control (p, false)
    if not ac:isnil () and (ac:desc ().label == "Bypass" or (p:type () == ARDOUR.AutomationType.PluginAutomation
                                                             and plugin:parameter_label (p:id ()) == "Bypass")) then
      own = ac
    end
  end
  insert:enable (false)
  print (string.format ("   Ardour's bypass on: insert active=%s, the plug-in's Bypass reads %g",
                        tostring (insert:active ()), own:get_value ()))
  insert:enable (true)
  print (string.format ("   Ardour's bypass off: insert active=%s, the plug-in's Bypass reads %g",
                        tostring (insert:active ()), own:get_value ()))
end

show ("LV2", "https://orvane-audio.example/plugins/dynamic-eq")
show ("VST3", "Orvane Dynamic EQ")
close_session ()
EOF

CHECK_SESSION="$work/session" ardour7-lua "$work/check.lua" 2>&1 | grep -E '^(==|   |LV2|VST3|Error)' || true
