# SPDX-License-Identifier: GPL-3.0-or-later
# The kernel: Debian's linux-source-6.1 for i386, tinyconfig and our lines.
# Leaves in $out: bzImage, config, modules/ (stripped .ko files and
# modules.dep), headers/ (the kernel's user-space headers), gen_init_cpio.
# Sourced by build.sh.

# The driver options of drivers.txt, one "CONFIG_X=m" line each.
driver_options() {
  awk '$1 == "driver" { print "CONFIG_" $3 "=m" }' "$ROUTER_DIR/drivers.txt"
}

kernel_make() {
  make -C "$work/linux" ARCH=i386 KBUILD_BUILD_USER=tamrix KBUILD_BUILD_HOST=tamrix \
    KBUILD_BUILD_TIMESTAMP="2024-01-01" "$@"
}

build_kernel() {
  tar -xf /usr/src/linux-source-6.1.tar.xz
  mv linux-source-6.1 linux

  driver_options >"$work/drivers.config"
  grep -v '^#' "$ROUTER_DIR/kernel.config" | grep . >"$work/wanted.config"
  cat "$work/drivers.config" >>"$work/wanted.config"

  kernel_make tinyconfig
  (cd linux && scripts/kconfig/merge_config.sh -m .config "$work/wanted.config")
  kernel_make olddefconfig

  # An option the kernel dropped (a missing dependency) would build a router
  # without it, one it forced on a bigger one: stop instead.
  check_options "$work/wanted.config" linux/.config

  kernel_make -j"$JOBS" bzImage modules
  kernel_make INSTALL_MOD_PATH="$work/mods" INSTALL_MOD_STRIP=1 DEPMOD=/sbin/depmod modules_install
  kernel_make INSTALL_HDR_PATH="$out/headers" headers_install

  cp linux/arch/x86/boot/bzImage "$out/bzImage"
  cp linux/.config "$out/config"
  gcc -O2 -o "$out/gen_init_cpio" linux/usr/gen_init_cpio.c
  local release
  release=$(cat linux/include/config/kernel.release)
  echo "$release" >"$out/release"
  mkdir -p "$out/modules"
  find "$work/mods/lib/modules/$release/kernel" -name '*.ko' -exec cp {} "$out/modules/" \;
  cp "$work/mods/lib/modules/$release/modules.dep" "$out/modules/modules.dep"
}
