// The Lucide icons the page draws, and only these: the page's build bundles them with its script,
// so a start loads twenty icons instead of Lucide's whole set. `drawIcons(root)` turns the
// placeholders (`<i data-lucide="name">`) under `root` (the whole page without one) into icons;
// a name missing here stays a placeholder, and Lucide says so on the console.
import {
  ChevronDown, ChevronRight, Coffee, Copy, createIcons, Download, Eye, EyeOff, FileSearch, GripVertical, Info,
  KeyRound, Lock, Pencil, Plus, Search, SearchX, Settings, ShieldAlert, ShieldCheck, Trash2, TriangleAlert, Upload,
} from 'lucide';

export const icons = {
  ChevronDown, ChevronRight, Coffee, Copy, Download, Eye, EyeOff, FileSearch, GripVertical, Info, KeyRound,
  Lock, Pencil, Plus, Search, SearchX, Settings, ShieldAlert, ShieldCheck, Trash2, TriangleAlert, Upload,
};

export const drawIcons = (root) => createIcons(root ? { icons, root } : { icons });
