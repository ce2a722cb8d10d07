// VNLService's C interface (VarnelSpace/vnl.h) for C# hosts: P/Invoke
// declarations, one SafeHandle per kind of handle (releasing it frees the
// handle, whether by Dispose or by the finalizer), UTF-8 text both ways.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace VarnelSpace.Interop
{
    public class VnlException : Exception
    {
        public readonly int Code;
        public VnlException(int code, string message) : base(message + " (code " + code + ")") { Code = code; }
    }

    public abstract class VnlHandle : SafeHandle
    {
        protected VnlHandle() : base(IntPtr.Zero, true) {}
        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }
        // How many handles have been given back to the library, for hosts that watch their resources.
        public static int Released;
        protected override bool ReleaseHandle()
        {
            Free(handle);
            System.Threading.Interlocked.Increment(ref Released);
            return true;
        }
        protected abstract void Free(IntPtr h);
    }

    public sealed class ServiceHandle : VnlHandle { protected override void Free(IntPtr h) { Native.vnl_service_free(h); } }
    public sealed class CatalogueHandle : VnlHandle { protected override void Free(IntPtr h) { Native.vnl_catalogue_free(h); } }
    public sealed class InstanceHandle : VnlHandle { protected override void Free(IntPtr h) { Native.vnl_instance_free(h); } }
    public sealed class RowsHandle : VnlHandle { protected override void Free(IntPtr h) { Native.vnl_rows_free(h); } }
    public sealed class BlobHandle : VnlHandle { protected override void Free(IntPtr h) { Native.vnl_blob_free(h); } }

    [StructLayout(LayoutKind.Sequential)]
    public struct Model { public UIntPtr StructSize; public IntPtr Name, DisplayName, Description; public int Type; }
    [StructLayout(LayoutKind.Sequential)]
    public struct Table { public UIntPtr StructSize; public int ModelId; public IntPtr Name, InnerName, DisplayName; public int AddVersion; }
    [StructLayout(LayoutKind.Sequential)]
    public struct Column
    {
        public UIntPtr StructSize; public int TableId; public IntPtr Name, InnerName;
        public int DataType, MaxLength, AddVersion;
    }
    [StructLayout(LayoutKind.Sequential)]
    public struct Condition { public IntPtr Column, Operation, Value; }

    // Text goes in as NUL-terminated UTF-8 byte arrays (null is NULL) and comes out from UTF-8 pointers.
    public static class Utf8
    {
        public static byte[] Bytes(string text)
        {
            if (text == null) return null;
            byte[] encoded = Encoding.UTF8.GetBytes(text);
            Array.Resize(ref encoded, encoded.Length + 1);
            return encoded;
        }

        public static string Read(IntPtr text)
        {
            if (text == IntPtr.Zero) return null;
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) length++;
            byte[] bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }
    }

    // Unmanaged UTF-8 copies of texts that a struct points at, freed together after the call.
    public sealed class Utf8Block : IDisposable
    {
        private readonly List<IntPtr> blocks = new List<IntPtr>();
        public IntPtr Add(string text)
        {
            byte[] bytes = Utf8.Bytes(text);
            if (bytes == null) return IntPtr.Zero;
            IntPtr block = Marshal.AllocHGlobal(bytes.Length);
            blocks.Add(block);
            Marshal.Copy(bytes, 0, block, bytes.Length);
            return block;
        }
        public void Dispose()
        {
            foreach (IntPtr block in blocks) Marshal.FreeHGlobal(block);
            blocks.Clear();
        }
    }

    public static class Native
    {
        const string Library = "VNLService";

        [DllImport(Library)] public static extern int vnl_api_version();
        [DllImport(Library)] public static extern IntPtr vnl_last_message();
        [DllImport(Library)] public static extern int vnl_service_create(out ServiceHandle service);
        [DllImport(Library)] public static extern void vnl_service_free(IntPtr service);
        [DllImport(Library)] public static extern int vnl_catalogue_open(ServiceHandle service, out CatalogueHandle catalogue);
        [DllImport(Library)] public static extern void vnl_catalogue_free(IntPtr catalogue);
        [DllImport(Library)] public static extern int vnl_catalogue_add_model(CatalogueHandle c, ref Model model, out int modelId, out int version);
        [DllImport(Library)] public static extern int vnl_catalogue_lock_version(CatalogueHandle c, int modelId);
        [DllImport(Library)] public static extern int vnl_catalogue_add_table(CatalogueHandle c, ref Table table, out int tableId);
        [DllImport(Library)] public static extern int vnl_catalogue_link_table(CatalogueHandle c, int tableId, int modelId);
        [DllImport(Library)] public static extern int vnl_catalogue_add_column(CatalogueHandle c, ref Column column, out int columnId);
        [DllImport(Library)] public static extern int vnl_instance_create(CatalogueHandle c, byte[] model, int version, byte[] path, out InstanceHandle instance);
        [DllImport(Library)] public static extern int vnl_instance_open(ServiceHandle service, byte[] path, out InstanceHandle instance);
        [DllImport(Library)] public static extern void vnl_instance_free(IntPtr instance);
        [DllImport(Library)] public static extern int vnl_instance_version(InstanceHandle instance, out int version);
        [DllImport(Library)] public static extern int vnl_instance_add_row(InstanceHandle instance, byte[] table, int count, IntPtr[] columns, IntPtr[] values);
        [DllImport(Library)] public static extern int vnl_instance_commit(InstanceHandle instance);
        [DllImport(Library)] public static extern int vnl_instance_upgrade(InstanceHandle instance, int version);
        [DllImport(Library)] public static extern int vnl_instance_query(InstanceHandle instance, byte[] table, Condition[] conditions, int conditionCount,
                                                                          byte[] orderColumn, int descending, out RowsHandle rows);
        [DllImport(Library)] public static extern int vnl_rows_count(RowsHandle rows);
        [DllImport(Library)] public static extern int vnl_rows_column_count(RowsHandle rows);
        [DllImport(Library)] public static extern IntPtr vnl_rows_column_name(RowsHandle rows, int column);
        [DllImport(Library)] public static extern IntPtr vnl_rows_value(RowsHandle rows, int row, int column);
        [DllImport(Library)] public static extern void vnl_rows_free(IntPtr rows);
        [DllImport(Library)] public static extern int vnl_instance_write_blob(InstanceHandle instance, byte[] table, byte[] column, long rowId, double[] values, UIntPtr count);
        [DllImport(Library)] public static extern int vnl_instance_read_blob(InstanceHandle instance, byte[] table, byte[] column, long rowId, out BlobHandle blob);
        [DllImport(Library)] public static extern IntPtr vnl_blob_data(BlobHandle blob);
        [DllImport(Library)] public static extern UIntPtr vnl_blob_count(BlobHandle blob);
        [DllImport(Library)] public static extern void vnl_blob_free(IntPtr blob);

        // Throws the calling thread's last message unless the code is 0.
        public static void Check(int code)
        {
            if (code != 0) throw new VnlException(code, Utf8.Read(vnl_last_message()));
        }
    }
}
