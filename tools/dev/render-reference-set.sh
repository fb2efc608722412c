#!/usr/bin/env bash
# Renders a fixed set of phrases (default, heavy and mono patches) from Debian material and prints their
# checksums. Run it before and after speed work: the checksums must not change.
# Usage: render-reference-set.sh <vorzel-render> <output folder>
set -euo pipefail
R=${1:?path to vorzel-render}
OUT=${2:?output folder}
mkdir -p $OUT
echo '<?xml version="1.0" encoding="UTF-8"?><VorzelState/>' > "$OUT/empty.vorsl"
MID=/usr/share/games/openttd/baseset/openmsx/5432gone_redfarn.mid
WA=/usr/share/lmms/samples/shapes/bunglist3.wav
WB=/usr/share/lmms/samples/shapes/vowel_a.wav
common="--preset "$OUT/empty.vorsl" --midi $MID --wavetable-a $WA --cycle-a 64 --wavetable-b $WB --cycle-b 48 --tail 1 --quiet"
$R $common --out $OUT/default.wav
$R $common --out $OUT/heavy.wav --set filterPerVoice=1 --set filterFreq=3000 --set filterQ=4 --set filterEnvAmt=0.5 --set filterLFODep=0.3 \
  --set evoLFODepth=0.6 --set posLFODepth=0.4 --set jumpProb=0.3 --set grit=0.4 --set bitCrush=9.5 --set ringMod=0.5 \
  --set chorusDepth=0.6 --set reverbWet=0.4 --set stereoPhase=0.3 --set stereoWidth=0.8 --set spread=12 --set uniDetune=20 \
  --set detune=7 --set pitchLFO=0.5 --set pitchEnvAmt=5 --set octaveB=-1 --set noiseLevel=0.05 --set scanStyle=2 --set evoTime=0.7 \
  --set decay=0.2 --set sustain=0.3 --set release=0.3 --set decay2=0.5 --set release2=1.2 --set velToFrame=1 --set evoPhaseCarry=1
$R $common --out $OUT/mono.wav --sample-rate 48000 --block-size 100 --set mono=1 --set glide=0.2 --set frameInterp=0 --set evoStepped=1 --set scanStyle=1 --set oscMix=0.8
md5sum $OUT/*.wav
