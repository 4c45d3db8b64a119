#!/usr/bin/env bash
# Builds the tests that run code on more than one thread (thumbnail worker,
# the side panel's frame thumbnails, colour passes and quarter turns shared
# among threads, JPEG encoded in bands, the canvas composed in bands, batch
# runs, the work pool itself and the memory gate, previews decoded on the
# pool) with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=build/tsan
# The tests by file; each one's executable is named after its room's folder
# below tests/ and its file (tests/app/panel/test_side_panel.cpp is
# app_panel_test_side_panel), wherever the rooms put it.
tests=(test_thumb_worker test_pic_thumb test_side_panel test_color_effects
       test_imaging_layer test_effect_image test_fast_encode test_qyn_kadrix test_batch_run
       test_work_pool test_preview_loader test_open_picture_dialog test_batch_frame
       test_memory_gate)
targets=()
for t in "${tests[@]}"; do
    file=$(find tests -name "$t.cpp" | head -n 1)
    [ -n "$file" ] || { echo "No test file $t.cpp" >&2; exit 1; }
    file=${file#tests/}
    targets+=("$(dirname "$file" | tr / _)_$t")
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_BUILD_TESTS=ON \
      -DORVO_SANITIZE=thread >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
# This compiler's ThreadSanitizer expects the address layout of kernels with
# less address randomisation than today's: with it, a test can fail at
# random with "ThreadSanitizer failed to allocate ...". Newer sanitizers run
# the program again without randomisation; this runs the tests that way
# where the system allows it.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_layout=(setarch "$(uname -m)" -R)
fi
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan/suppressions.txt"
export QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
    echo "== $t"
    "${fixed_layout[@]}" "$build_dir/tests/$t" --gtest_brief=1
done
